#pragma once
#include "core/common/MountedVolumes.h"

#include <QComboBox>
#include <functional>

namespace forms {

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

}
