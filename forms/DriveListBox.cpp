#include "forms/DriveListBox.h"

#include "common/VolumeCalls.h"

#include <QStorageInfo>

namespace forms {

namespace {
bool IsParentOf(const QString& parent, const QString& path)
{
    return path.startsWith(parent) && (path.size() == parent.size() || path.at(parent.size()) == QLatin1Char('/'));
}

// Kernel and runtime file systems that hold no user's files.
bool IsSystemMount(const VolumeCalls::Mount& mount)
{
    for (const char* system : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"}) {
        if (IsParentOf(QLatin1String(system), mount.point))
            return true;
    }
    return mount.type == QLatin1String("rootfs");
}

struct Probed {
    QString rootPath;
    QString label;
};

// Asks the volume for its size, which a volume that stopped answering never gives.
std::optional<Probed> Probe(const QString& mountPoint)
{
    const QStorageInfo volume(mountPoint);
    if (!volume.isValid() || !volume.isReady() || (volume.bytesTotal() == 0 && !volume.isRoot()))
        return std::nullopt;
    return Probed{volume.rootPath(), volume.name()};
}
}

QList<Volume> MountedVolumes()
{
    QList<Volume> volumes;
    QStringList mounts;
    for (const VolumeCalls::Mount& mount : VolumeCalls::MountTable()) {
        if (IsSystemMount(mount))
            continue;
        const auto probed =
            VolumeCalls::Run<std::optional<Probed>>(mount.point, [point = mount.point] { return Probe(point); });
        if (!probed || !*probed || mounts.contains((*probed)->rootPath))
            continue;
        mounts << (*probed)->rootPath;
        volumes << Volume((*probed)->rootPath, (*probed)->label);
    }
    return volumes;
}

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
    QSignalBlocker quiet(this);
    clear();
    for (const Volume& volume : volumes)
        addItem(EntryText(volume), volume.mountPoint);
    const int kept = findData(chosen);
    setCurrentIndex(kept >= 0 ? kept : (count() > 0 ? 0 : -1));
    quiet.unblock();
    if (MountPoint(currentIndex()) != chosen && !chosen.isEmpty())
        emit Change();
}

void DriveListBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}

}
