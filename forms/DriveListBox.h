#pragma once
#include "common/VolumeCalls.h"

#include <QComboBox>
#include <functional>

namespace forms {

// One mounted volume: where it is mounted and its label ("" when it has none).
struct Volume {
    Volume(const QString& mountPoint, const QString& label = {}) : mountPoint(mountPoint), label(label) {}
    QString mountPoint;
    QString label;
};

// The drive list over the mounted volumes. Each entry begins with its mount point, which
// also travels as the entry's data, followed by the volume's label so that a user knows the
// card. Change is raised whenever the chosen entry changes.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    using VolumeLister = std::function<QList<Volume>()>;
    explicit DriveListBox(QWidget* parent = nullptr, VolumeLister lister = {});

    int ListIndex() const { return currentIndex(); }
    // Refuses (returns false) an index outside the list.
    bool setListIndex(int index);
    int ListCount() const { return count(); }
    QString MountPoint(int index) const;

    // Lists volumes from another source from now on, and re-reads them.
    void setVolumeLister(VolumeLister lister);
    // Re-reads the mounted volumes, keeping the chosen one when it is still there.
    void Refresh();

signals:
    void Change();

protected:
    void showPopup() override;

private:
    VolumeLister m_lister;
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
