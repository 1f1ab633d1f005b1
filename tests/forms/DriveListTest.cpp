#include "common/VolumeCalls.h"
#include "forms/DriveListBox.h"
#include "tests/support/StoppableMount.h"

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
    forms::DriveListBox list(nullptr, [&] { return volumes; });
    ASSERT_TRUE(list.setListIndex(1));
    QSignalSpy changes(&list, &forms::DriveListBox::Change);

    volumes = {QStringLiteral("/"), QStringLiteral("/media/sd"), QStringLiteral("/media/a")};
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.MountPoint(list.ListIndex()), QStringLiteral("/media/a"));
    EXPECT_TRUE(list.itemText(1).startsWith(QStringLiteral("/media/sd")));
    EXPECT_EQ(changes.count(), 0);

    volumes = {QStringLiteral("/")};
    list.Refresh();
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(list.setListIndex(1));
}

TEST(DriveList, EntriesShowTheLabelAfterTheMountPoint)
{
    forms::DriveListBox list(nullptr, [] {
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

// Read from the mount table, the list holds what the volumes themselves report on a
// machine where every volume answers.
TEST(DriveList, MountedVolumesAreThoseThatReportThemselves)
{
    QList<forms::Volume> reported;
    QStringList mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !mounts.contains(volume.rootPath())) {
            mounts << volume.rootPath();
            reported << forms::Volume(volume.rootPath(), volume.name());
        }
    }
    EXPECT_EQ(Entries(forms::MountedVolumes()), Entries(reported));
}

// The mount table writes blanks in a mount point as octal escapes.
TEST(DriveList, MountPointsWithBlanksAreListedAsTheyAre)
{
    if (const QString refused = testsupport::EnterPrivateMountNamespace(); !refused.isEmpty())
        GTEST_SKIP() << refused.toStdString();
    testsupport::ScratchMount volume(QStringLiteral("SD カード\t1"));
    ASSERT_TRUE(volume.mounted());
    EXPECT_TRUE(Lists(forms::MountedVolumes(), volume.point()));
    EXPECT_EQ(VolumeCalls::VolumeOf(volume.point() + QStringLiteral("/private/x")), volume.point());
    EXPECT_EQ(VolumeCalls::VolumeOf(volume.point() + QStringLiteral("2/x")), VolumeCalls::VolumeOf(QFileInfo(volume.point()).path()));
}

namespace {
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
    ASSERT_GE(list.findData(mount.point()), 0);

    mount.stop();
    // A bound on waiting, not a speed target: a volume that does not answer must not hold
    // the list up for longer than its deadline, and only once.
    QElapsedTimer waited;
    waited.start();
    const QList<forms::Volume> volumes = forms::MountedVolumes();
    list.Refresh();
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_FALSE(Lists(volumes, mount.point()));
    EXPECT_TRUE(Lists(volumes, QStringLiteral("/")));
    EXPECT_EQ(list.findData(mount.point()), -1);

    mount.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.findData(mount.point()) >= 0; }, 10000));
    EXPECT_TRUE(Lists(forms::MountedVolumes(), mount.point()));
}
