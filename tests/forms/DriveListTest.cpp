#include "forms/DriveListBox.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(DriveList, RefreshShowsNewVolumesAndKeepsTheChoice)
{
    QStringList volumes{QStringLiteral("/"), QStringLiteral("/media/a")};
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
