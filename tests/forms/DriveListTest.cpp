/*
 * Tests the drive list box and the functions that decide which volumes it shows, from three kinds
 * of input: volumes handed over by a callback, mount tables given as text, and real mounts on the
 * running machine. Table text goes through ParseMountTable into UserMounts, which picks the mounts
 * worth listing, while MountedVolumes does the whole job for the machine itself. Tests that need a
 * mount of their own are skipped where none can be made. The last test depends on its order: the
 * box is filled while the volume answers, and only then is the volume stopped and later resumed.
 */
#include "core/common/VolumeCalls.h"
#include "forms/DriveListBox.h"
#include "tests/support/StoppableMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

TEST(DriveList, RefreshShowsNewVolumesAndKeepsTheChoice)
{
    QList<forms::Volume> volumes{QStringLiteral("/"), QStringLiteral("/media/a")};
    // The callback holds `volumes` by reference, so assigning to it below changes what the next
    // Refresh reads.
    forms::DriveListBox list(nullptr, [&] { return volumes; });
    ASSERT_TRUE(list.setListIndex(1));
    QSignalSpy changes(&list, &forms::DriveListBox::Change);

    // The new volume goes in the middle and moves /media/a from row 1 to row 2. The choice has to
    // follow the mount point, not the row number, and since the chosen volume is still the same
    // one, Change stays silent.
    volumes = {QStringLiteral("/"), QStringLiteral("/media/sd"), QStringLiteral("/media/a")};
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.MountPoint(list.ListIndex()), QStringLiteral("/media/a"));
    EXPECT_TRUE(list.itemText(1).startsWith(QStringLiteral("/media/sd")));
    EXPECT_EQ(changes.count(), 0);

    // With the chosen volume gone, the choice falls back to row 0, and that does count as a
    // change. Row 1 no longer exists in a list of one, so choosing it returns false.
    volumes = {QStringLiteral("/")};
    list.Refresh();
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(list.setListIndex(1));
}

TEST(DriveList, EntriesShowTheLabelAfterTheMountPoint)
{
    forms::DriveListBox list(nullptr, [] {
        // An empty label leaves the bare mount point, without empty brackets. The label is for
        // display only: MountPoint gives the path without it.
        return QList<forms::Volume>{{QStringLiteral("/"), QString()}, {QStringLiteral("/media/u/3DS"), QStringLiteral("3DS カード")}};
    });
    EXPECT_EQ(list.itemText(0), QStringLiteral("/"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("/media/u/3DS [3DS カード]"));
    EXPECT_EQ(list.MountPoint(1), QStringLiteral("/media/u/3DS"));
}

namespace {
QStringList Entries(const QList<forms::Volume>& volumes)
{
    QStringList entries;
    for (const forms::Volume& volume : volumes)
        entries << volume.mountPoint + QLatin1Char('|') + volume.label;
    return entries;
}

bool Lists(const QList<forms::Volume>& volumes, const QString& mountPoint)
{
    return std::any_of(volumes.begin(), volumes.end(), [&](const forms::Volume& volume) { return volume.mountPoint == mountPoint; });
}
}

// What the volumes listed from the mount table report themselves, on a machine where every
// volume answers; the root is always there.
TEST(DriveList, MountedVolumesReportThemselves)
{
    const QList<forms::Volume> volumes = forms::MountedVolumes();
    EXPECT_TRUE(Lists(volumes, QStringLiteral("/")));
    for (const forms::Volume& volume : volumes) {
        SCOPED_TRACE(volume.mountPoint.toStdString());
        // QStorageInfo finds the volume that a path lies on. If an entry were a mere folder inside
        // a volume, rootPath would name a shorter path and the comparison would fail.
        const QStorageInfo reported(volume.mountPoint);
        EXPECT_EQ(reported.rootPath(), volume.mountPoint);
        EXPECT_EQ(reported.name(), volume.label);
    }
}

// A desktop's mount table: the user's drives stay, the kernel's and the system's own go.
TEST(DriveList, OnlyTheMountsAUserKnowsAreListed)
{
    // The lines have the form of Linux's /proc/self/mountinfo: the fourth field is the root within
    // the file system, the fifth the mount point, and the type and source follow the dash. The
    // string is raw, so \040 reaches the parser as four characters.
    const QByteArray table = R"(21 27 0:20 / /proc rw,relatime - proc proc rw
22 27 0:21 / /sys rw,relatime - sysfs sysfs rw
23 27 0:6 / /dev rw,relatime - devtmpfs udev rw
25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw
27 1 254:0 / / rw,relatime - ext4 /dev/sda2 rw
31 22 0:28 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw
40 27 0:40 / /run rw,nosuid - tmpfs tmpfs rw
41 40 0:41 / /run/user/1000 rw - tmpfs tmpfs rw
42 41 0:42 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw
43 41 0:43 / /run/user/1000/doc rw - fuse.portal portal rw
44 27 7:1 / /snap/core22/1033 ro - squashfs /dev/loop1 ro
45 27 8:1 / /boot/efi rw - vfat /dev/sda1 rw
46 27 254:1 / /home rw - ext4 /dev/sda3 rw
47 40 8:17 / /run/media/ユーザー/SD\0401 rw - vfat /dev/sdb1 rw
48 27 8:33 / /media/u/3DS rw - exfat /dev/sdc1 rw
49 27 0:50 / /mnt/nas rw - cifs //nas/share rw
50 27 0:51 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw
51 27 0:52 / /tmp/work/volume rw - fuse.bindfs /tmp/work/backing rw
52 27 0:53 / /tmp/scratch rw - tmpfs mosaiko-test rw
53 27 254:0 /srv/cards /mnt/cards rw - ext4 /dev/sda2 rw
54 27 0:54 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw
)";
    QStringList listed;
    for (const VolumeCalls::Mount& mount : forms::UserMounts(VolumeCalls::ParseMountTable(table), QStringLiteral("/home/u")))
        listed << mount.point;
    // The result keeps the table's order. \040 becomes a space and the 1 after it stays a digit,
    // giving "SD 1". Type alone does not decide: the tmpfs on /tmp/scratch is listed and the one
    // on /run is not. /mnt/cards stays too, although it shows a folder of the device that also
    // holds the root.
    EXPECT_EQ(listed, (QStringList{"/", "/home", QStringLiteral("/run/media/ユーザー/SD 1"), "/media/u/3DS", "/mnt/nas",
                                   "/tmp/work/volume", "/tmp/scratch", "/mnt/cards"}));
}

// The root and the home folder's volume stay whatever their file system: a container's
// root is an overlay, a home may sit on a tmpfs under /run.
TEST(DriveList, TheRootAndTheHomeVolumeAreAlwaysListed)
{
    const QByteArray table = R"(1 0 0:30 / / rw - overlay overlay rw
2 1 0:31 / /run/home rw - tmpfs tmpfs rw
3 1 0:32 / /run/other rw - tmpfs tmpfs rw
)";
    QStringList listed;
    // The home folder is inside the volume /run/home and is given with a trailing slash, which
    // must not spoil the match. /run/other has the same type and also lies under /run, so only the
    // home folder accounts for the difference.
    for (const VolumeCalls::Mount& mount : forms::UserMounts(VolumeCalls::ParseMountTable(table), QStringLiteral("/run/home/u/")))
        listed << mount.point;
    EXPECT_EQ(listed, (QStringList{"/", "/run/home"}));
}

// The mount table writes blanks in a mount point as octal escapes.
TEST(DriveList, MountPointsWithBlanksAreListedAsTheyAre)
{
    // Any text returned is the reason why there is no private namespace, and it becomes the skip
    // message. This comes before the mount, which is then made inside the namespace.
    if (const QString refused = testsupport::EnterPrivateMountNamespace(); !refused.isEmpty())
        GTEST_SKIP() << refused.toStdString();
    // The name holds both a space and a tab, which the table writes as \040 and \011.
    testsupport::ScratchMount volume(QStringLiteral("SD カード\t1"));
    ASSERT_TRUE(volume.mounted());
    EXPECT_TRUE(Lists(forms::MountedVolumes(), volume.point()));
    // Once it holds the game's folder, it leads the list.
    ASSERT_NE(forms::MountedVolumes().first().mountPoint, volume.point());
    // The check above shows that the volume did not lead the list before, so its first place
    // afterwards comes from this folder.
    ASSERT_TRUE(QDir(volume.point()).mkpath(QStringLiteral("private/Nintendo 3DS/app/ASJJ")));
    EXPECT_EQ(forms::MountedVolumes().first().mountPoint, volume.point());
    EXPECT_EQ(VolumeCalls::VolumeOf(volume.point() + QStringLiteral("/private/x")), volume.point());
    // Appending "2/x" gives a sibling whose name merely begins with the volume's name. A plain
    // prefix comparison would take it for part of the volume; it belongs to the volume of the
    // parent folder.
    EXPECT_EQ(VolumeCalls::VolumeOf(volume.point() + QStringLiteral("2/x")), VolumeCalls::VolumeOf(QFileInfo(volume.point()).path()));
}

namespace {
// A skip in SetUp keeps the test body from running, so the body can count on a working mount.
class HungVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mount.unavailable().isEmpty())
            GTEST_SKIP() << mount.unavailable().toStdString();
    }

    testsupport::StoppableMount mount;
};
}

TEST_F(HungVolume, IsLeftOutOfTheDriveListUntilItAnswers)
{
    forms::DriveListBox list;
    // The volume has to be in the box before it is stopped, or its absence later would prove
    // nothing.
    ASSERT_GE(list.findData(mount.point()), 0);

    mount.stop();
    // A bound on waiting, not a speed target: a volume that does not answer must not hold
    // the list up for longer than its deadline, and only once.
    QElapsedTimer waited;
    waited.start();
    // The direct call and the box's Refresh share one time limit, so a full wait in each of them
    // would count twice.
    const QList<forms::Volume> volumes = forms::MountedVolumes();
    list.Refresh();
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_FALSE(Lists(volumes, mount.point()));
    EXPECT_TRUE(Lists(volumes, QStringLiteral("/")));
    EXPECT_EQ(list.findData(mount.point()), -1);

    mount.resume();
    // Nothing calls Refresh after the volume resumes: the box has to bring the entry back by
    // itself while qWaitFor runs the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.findData(mount.point()) >= 0; }, 10000));
    EXPECT_TRUE(Lists(forms::MountedVolumes(), mount.point()));
}
