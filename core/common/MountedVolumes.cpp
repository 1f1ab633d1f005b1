/*
 * Lists the volumes a user would call drives. The mount table is filtered by type and mount point
 * alone, without touching the volumes; each mount left is then probed through VolumeCalls, so that
 * one that hangs costs a limited wait and is passed over. The answers are freed of duplicates and
 * ordered with the game's volumes first.
 */
#include "core/common/MountedVolumes.h"

#include "core/common/Constants.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <optional>

namespace forms {

namespace {
bool IsParentOf(const QString& parent, const QString& path)
{
    // The character after the parent must be a slash: "/run" holds "/run/user" but not "/runner".
    // A parent of "/" matches only itself, so callers treat the root apart.
    return path.startsWith(parent) && (path.size() == parent.size() || path.at(parent.size()) == QLatin1Char('/'));
}

// File systems of the kernel, of packaging and of the desktop's own services.
const QStringList PseudoTypes{
    QStringLiteral("autofs"),
    QStringLiteral("binfmt_misc"),
    QStringLiteral("bpf"),
    QStringLiteral("cgroup"),
    QStringLiteral("cgroup2"),
    QStringLiteral("configfs"),
    QStringLiteral("debugfs"),
    QStringLiteral("devpts"),
    QStringLiteral("devtmpfs"),
    QStringLiteral("efivarfs"),
    QStringLiteral("fuse.gvfsd-fuse"),
    QStringLiteral("fuse.portal"),
    QStringLiteral("fusectl"),
    QStringLiteral("hugetlbfs"),
    QStringLiteral("mqueue"),
    QStringLiteral("nfsd"),
    QStringLiteral("nsfs"),
    QStringLiteral("overlay"),
    QStringLiteral("proc"),
    QStringLiteral("pstore"),
    QStringLiteral("ramfs"),
    QStringLiteral("rootfs"),
    QStringLiteral("rpc_pipefs"),
    QStringLiteral("securityfs"),
    QStringLiteral("selinuxfs"),
    QStringLiteral("squashfs"),
    QStringLiteral("sysfs"),
    QStringLiteral("tracefs"),
};

// Where the system mounts what it keeps for itself.
const QStringList SystemFolders{
    QStringLiteral("/boot"),     QStringLiteral("/dev"),     QStringLiteral("/efi"), QStringLiteral("/proc"),
    QStringLiteral("/run"),      QStringLiteral("/snap"),    QStringLiteral("/sys"), QStringLiteral("/var/lib"),
    QStringLiteral("/var/lock"), QStringLiteral("/var/run"),
};
// Scratch space mounted as a whole; a volume mounted inside it is still listed.
const QStringList SystemMountPoints{QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
const QString RemovableMedia = QStringLiteral("/run/media");

bool IsSystemMount(const VolumeCalls::Mount& mount)
{
    if (PseudoTypes.contains(mount.type) || SystemMountPoints.contains(mount.point))
        return true;
    // Asked before the system folders, since "/run/media/user/SD" also lies under "/run" and would
    // be dropped there. The type check above still applies to removable media.
    if (IsParentOf(RemovableMedia, mount.point))
        return false;
    return std::any_of(SystemFolders.begin(), SystemFolders.end(),
                       [&mount](const QString& folder) { return IsParentOf(folder, mount.point); });
}

// The deepest mount point above path.
QString VolumeHolding(const QList<VolumeCalls::Mount>& table, const QString& path)
{
    // The root is the answer when nothing deeper matches. With "/" and "/home" in the table,
    // "/home/user" gives "/home", whatever the table's order.
    QString volume = QStringLiteral("/");
    for (const VolumeCalls::Mount& mount : table) {
        if (mount.point.size() > volume.size() && IsParentOf(mount.point, path))
            volume = mount.point;
    }
    return volume;
}

struct Probed {
    QString rootPath;
    QString label;
    bool holdsGameFolder = false;
};

// Asks the volume for its size, which a volume that stopped answering never gives, and
// whether the game's folder is on it.
std::optional<Probed> Probe(const QString& mountPoint)
{
    const QStorageInfo volume(mountPoint);
    if (!volume.isValid() || !volume.isReady() || (volume.bytesTotal() == 0 && !volume.isRoot()))
        return std::nullopt;
    // The trailing slash goes because SdSubPath starts with one; the root "/" becomes empty, which
    // gives "/private/..." and not "//private/...".
    QString root = volume.rootPath();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return Probed{volume.rootPath(), volume.name(), QFileInfo::exists(root + Constants::SdSubPath)};
}
}

QList<VolumeCalls::Mount> UserMounts(const QList<VolumeCalls::Mount>& table, const QString& home)
{
    const QString homeVolume = VolumeHolding(table, QDir::cleanPath(home));
    QList<VolumeCalls::Mount> mounts;
    for (const VolumeCalls::Mount& mount : table) {
        // The root and the home volume are kept before the system check is asked, so they stay
        // listed even on a type such as overlay.
        if (mount.point == QLatin1String("/") || mount.point == homeVolume || !IsSystemMount(mount))
            mounts << mount;
    }
    return mounts;
}

QList<Volume> MountedVolumes()
{
    QList<Probed> probedVolumes;
    QStringList mounts;
    for (const VolumeCalls::Mount& mount : UserMounts(VolumeCalls::MountTable(), QDir::homePath())) {
        // The task takes its own copy of the mount point, as it may still be running after this
        // loop has given up on it.
        const auto probed =
            VolumeCalls::Run<std::optional<Probed>>(mount.point, [point = mount.point] { return Probe(point); });
        // The outer optional is empty when the volume did not answer in time, the inner one when
        // Probe turned it down. A root path seen before is listed once.
        if (!probed || !*probed || mounts.contains((*probed)->rootPath))
            continue;
        mounts << (*probed)->rootPath;
        probedVolumes << **probed;
    }
    // Stable, so that within both groups the volumes keep the mount table's order.
    std::stable_partition(probedVolumes.begin(), probedVolumes.end(),
                          [](const Probed& volume) { return volume.holdsGameFolder; });
    QList<Volume> volumes;
    for (const Probed& volume : probedVolumes)
        volumes << Volume(volume.rootPath, volume.label);
    return volumes;
}

}
