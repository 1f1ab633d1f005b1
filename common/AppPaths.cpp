/*
 * Picks the folders the program writes to by one probe: if a temporary file can be created beside
 * the program, all three paths are that folder, otherwise each comes from its own per-user
 * location. The helpers end their paths in a slash because callers append file names directly.
 */
#include "common/AppPaths.h"

#include "common/Constants.h"
#include "common/VersionTag.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// A folder of the program's own under a per-user base folder, created when missing.
QString ownFolderUnder(QStandardPaths::StandardLocation base)
{
    const QString root = QStandardPaths::writableLocation(base);
    // Without this check an empty base would give a path directly under "/".
    if (root.isEmpty())
        return QString();
    const QString folder = root + '/' + ProgramTitle();
    QDir().mkpath(folder);
    return withSlash(folder);
}

// Temporary files belong in the session's runtime folder; without one, in the cache.
QString userTempFolder()
{
    QString runtime = ownFolderUnder(QStandardPaths::RuntimeLocation);
    // The result of mkpath is not looked at, so this probe decides whether the runtime folder is
    // usable.
    if (!runtime.isEmpty() && FolderWritable(runtime))
        return runtime;
    return ownFolderUnder(QStandardPaths::GenericCacheLocation);
}

QString userPicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return withSlash(pictures);
    return withSlash(QDir::homePath());
}

}

bool FolderWritable(const QString& folder)
{
    // The X's become a unique name, so no existing file is touched, and the probe is deleted on
    // return.
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".write-probe-XXXXXX"));
    return probe.open();
}

AppPaths AppPaths::ForProgramFolder(const QString& appFolder)
{
    if (FolderWritable(appFolder))
        return {appFolder, appFolder, appFolder};
    return {ownFolderUnder(QStandardPaths::GenericConfigLocation), userTempFolder(), userPicturesFolder()};
}

QString ReadMePath(const QString& appFolder)
{
    QString beside = appFolder + Constants::ReadMeFile;
    if (QFileInfo::exists(beside))
        return beside;
    // For "/usr/bin/" this gives the file in "/usr/share/mosaiko".
    const QString installed =
        QDir::cleanPath(appFolder + QStringLiteral("../share/mosaiko/") + Constants::ReadMeFile);
    return QFileInfo::exists(installed) ? installed : beside;
}
