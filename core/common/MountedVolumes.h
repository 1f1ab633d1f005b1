#pragma once
#include "core/common/VolumeCalls.h"

#include <QList>
#include <QString>

namespace forms {

// One mounted volume: where it is mounted and its label ("" when it has none).
struct Volume {
    Volume(const QString& mountPoint, const QString& label = {}) : mountPoint(mountPoint), label(label) {}
    QString mountPoint;
    QString label;
};

// The mounts of the table a user would know as drives: the root, the volume that holds the
// home folder, and every other mount but the kernel's and the system's own (proc, sysfs,
// cgroups, snaps, container overlays, what is mounted under /run, /dev, /sys, /boot...);
// removable media under /run/media are the user's. In the table's order.
QList<VolumeCalls::Mount> UserMounts(const QList<VolumeCalls::Mount>& table, const QString& home);

// The user's mounted volumes, listed from the mount table, those that hold the game's
// folder first; a volume that does not answer within a short time is left out (the list
// re-reads itself when it answers).
QList<Volume> MountedVolumes();

}
