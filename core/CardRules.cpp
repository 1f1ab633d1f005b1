/*
 * Works out caption marks, the folder the card files are read from and the volume to choose, from
 * the arguments alone. Both index functions pass DriveFolder's path to folderExists, so the disk
 * is looked at only through that callback. SourceFolder judges a typed path by its text and does
 * not ask whether it exists.
 */
#include "core/CardRules.h"

#include "core/common/Constants.h"

#include <QDir>

namespace CardRules {

QString MarkedCaption(const QString& caption, const QString& mark)
{
    // The colon stays. Without one, indexOf gives -1, mid returns everything and the mark goes
    // before the whole caption.
    return mark + caption.mid(caption.indexOf(Constants::MarkColon));
}

QString StatusMark(core::SourceState state)
{
    switch (state) {
    case core::SourceState::Unknown:
        return Constants::MarkUntested;
    case core::SourceState::Present:
        return Constants::MarkPresent;
    case core::SourceState::Missing:
    case core::SourceState::NotReady:
        break;
    }
    return Constants::MarkMissing;
}

QString DriveFolder(const QString& mountPoint)
{
    QString root = mountPoint;
    // "/" shrinks to an empty root, so that volume gives SdSubPath alone.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + Constants::SdSubPath;
}

namespace {
bool holds(const QString& mountPoint, const QString& folder)
{
    if (mountPoint == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    // The added slash keeps "/media/a" from holding "/media/ab"; "/" would become "//" here, hence
    // its own case above.
    return folder == mountPoint || folder.startsWith(mountPoint + QLatin1Char('/'));
}
}

int InitialDriveIndex(const QStringList& mountPoints, const QString& appFolder,
                      const std::function<bool(const QString&)>& folderExists)
{
    for (qsizetype i = 0; i < mountPoints.size(); ++i)
        if (folderExists(DriveFolder(mountPoints[i])))
            return int(i);
    int best = mountPoints.isEmpty() ? -1 : 0;
    qsizetype bestLength = -1;
    for (qsizetype i = 0; i < mountPoints.size(); ++i) {
        // For "/home/u/app/", the mount points "/" and "/home" have lengths 1 and 5, so "/home"
        // wins; equal lengths keep the earlier entry.
        if (holds(mountPoints[i], appFolder) && mountPoints[i].size() > bestLength) {
            best = int(i);
            bestLength = mountPoints[i].size();
        }
    }
    return best;
}

int CardDriveIndex(const QStringList& mountPoints, int chosen,
                   const std::function<bool(const QString&)>& folderExists)
{
    const auto holdsCard = [&](qsizetype i) { return folderExists(DriveFolder(mountPoints[i])); };
    if (chosen >= 0 && chosen < mountPoints.size() && holdsCard(chosen))
        return chosen;
    for (qsizetype i = 0; i < mountPoints.size(); ++i)
        if (holdsCard(i))
            return int(i);
    // No volume has the folder: chosen comes back unchanged, even when it lies outside the list.
    return chosen;
}

QString SourceFolder(QString path)
{
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QDir::isAbsolutePath(path) ? path : QString();
}

}
