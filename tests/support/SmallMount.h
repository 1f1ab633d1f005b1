#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testsupport {

// A file system of one page mounted over a folder while it lives: once a small file fills
// it every new byte finds the disk full, or, made read-only, it takes no write at all.
// Mounting needs rights that a test may not have: see mounted().
class SmallMount {
public:
    explicit SmallMount(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k,mode=0700") == 0;
    }
    ~SmallMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly() const
    {
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }
    bool full() const
    {
        struct statvfs space {};
        return ::statvfs(m_folder.constData(), &space) == 0 && space.f_bavail == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

}
