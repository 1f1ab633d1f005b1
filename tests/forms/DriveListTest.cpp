#include "forms/DriveListBox.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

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
