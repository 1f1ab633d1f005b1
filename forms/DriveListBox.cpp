/*
 * Shows the lister's volumes in a combo box, with the mount point stored as each entry's data.
 * Refresh rebuilds the list at construction, when a volume answers late, on a new lister and
 * before the popup opens. It carries the choice over by mount point, since an index may mean
 * another volume afterwards.
 */
#include "forms/DriveListBox.h"

#include "core/common/VolumeCalls.h"

#include <QSignalBlocker>
#include <utility>

namespace forms {

namespace {
QString EntryText(const Volume& volume)
{
    if (volume.label.isEmpty())
        return volume.mountPoint;
    return QStringLiteral("%1 [%2]").arg(volume.mountPoint, volume.label);
}
}

DriveListBox::DriveListBox(QWidget* parent, VolumeLister lister)
    : QComboBox(parent), m_lister(lister ? std::move(lister) : VolumeLister(MountedVolumes))
{
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::Change);
    // A volume left out because it did not answer is taken up as soon as it does.
    connect(&VolumeCalls::Answers(), &VolumeCalls::Notifier::answered, this, &DriveListBox::Refresh);
    Refresh();
}

bool DriveListBox::setListIndex(int index)
{
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    return true;
}

QString DriveListBox::MountPoint(int index) const
{
    return itemData(index).toString();
}

void DriveListBox::setVolumeLister(VolumeLister lister)
{
    m_lister = std::move(lister);
    Refresh();
}

void DriveListBox::Refresh()
{
    const QString chosen = MountPoint(currentIndex());
    const QList<Volume> volumes = m_lister();
    // Clearing and refilling move the index several times, and Change must not be raised for these
    // passing states.
    QSignalBlocker quiet(this);
    clear();
    for (const Volume& volume : volumes)
        addItem(EntryText(volume), volume.mountPoint);
    const int kept = findData(chosen);
    setCurrentIndex(kept >= 0 ? kept : (count() > 0 ? 0 : -1));
    quiet.unblock();
    // With A, B, C listed and B chosen, losing A moves B from index 1 to 0 without Change; losing
    // B chooses A and raises Change once.
    if (MountPoint(currentIndex()) != chosen && !chosen.isEmpty())
        emit Change();
}

void DriveListBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}

}
