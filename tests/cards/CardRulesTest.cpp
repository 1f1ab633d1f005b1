/*
 * Pins down the small text and index rules behind the card window, without a form or any real
 * disk. The drive functions get the mount list and a predicate that says whether a folder exists,
 * so each test invents its own volumes with a lambda. Results are list indexes, with -1 for no
 * drive, or plain strings and lines.
 */
#include "core/CardRules.h"
#include "core/Composer.h"

#include <gtest/gtest.h>

using namespace CardRules;

// All text before the first full-width colon goes, however long: two characters give way to one
// mark. Later colons belong to the caption and stay.
TEST(CardRules, MarkReplacesWhatStandsBeforeTheFirstColon)
{
    EXPECT_EQ(MarkedCaption(QStringLiteral("－：a：b"), QStringLiteral("○")), QStringLiteral("○：a：b"));
    EXPECT_EQ(MarkedCaption(QStringLiteral("××：a"), QStringLiteral("×")), QStringLiteral("×：a"));
}

TEST(CardRules, DriveFolderJoinsWithoutDoubledSeparator)
{
    EXPECT_EQ(DriveFolder(QStringLiteral("/")), QStringLiteral("/private/Nintendo 3DS/app/ASJJ/"));
    EXPECT_EQ(DriveFolder(QStringLiteral("/media/sd")), QStringLiteral("/media/sd/private/Nintendo 3DS/app/ASJJ/"));
    EXPECT_EQ(DriveFolder(QStringLiteral("/media/sd/")), QStringLiteral("/media/sd/private/Nintendo 3DS/app/ASJJ/"));
    // An empty drive gives the same folder as the root.
    EXPECT_EQ(DriveFolder(QString()), QStringLiteral("/private/Nintendo 3DS/app/ASJJ/"));
}

TEST(CardRules, InitialDrivePrefersTheGameFolderThenTheApplicationsVolume)
{
    const QStringList mounts{"/", "/home", "/media/sd", "/media/sd2", "/home/user/mnt"};
    auto none = [](const QString&) { return false; };
    auto onSd2 = [](const QString& folder) { return folder.startsWith("/media/sd2/"); };
    // Both "/home" and "/home/user/mnt" contain this path, and the longest mount wins, giving
    // index 4.
    EXPECT_EQ(InitialDriveIndex(mounts, "/home/user/mnt/app", none), 4);
    EXPECT_EQ(InitialDriveIndex(mounts, "/home/user/app", none), 1);
    // A mount matches by whole path parts: "/media/sd" is no parent of "/media/sdx", so only the
    // root at index 0 fits.
    EXPECT_EQ(InitialDriveIndex(mounts, "/media/sdx/app", none), 0);
    EXPECT_EQ(InitialDriveIndex(mounts, "/home/user/app", onSd2), 3);
    EXPECT_EQ(InitialDriveIndex({"/a", "/b"}, "relative", none), 0);
    EXPECT_EQ(InitialDriveIndex({}, "/app", none), -1);
}

TEST(CardRules, MemoLineBreaks)
{
    struct Case {
        QString memo;
        QStringList lines;
    };
    // CR LF ends a line, so one at the very end adds no empty line. A bare LF separates lines and
    // does leave an empty one after it, while a bare CR is ordinary text.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\nb", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"a\rb", {"a\rb"}},
        {"a\r", {"a\r"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::MemoLines(c.memo), c.lines) << c.memo.toStdString();
}

TEST(CardRules, StoredDriveGivesWayOnlyToAVolumeThatHoldsTheCard)
{
    const QStringList mounts{"/", "/media/a", "/media/sd"};
    auto on = [](const QString& mount) {
        return [mount](const QString& folder) { return folder.startsWith(mount + "/private/"); };
    };
    auto none = [](const QString&) { return false; };
    EXPECT_EQ(CardDriveIndex(mounts, 1, on("/media/sd")), 2);
    EXPECT_EQ(CardDriveIndex(mounts, 0, on("/media/a")), 1);
    EXPECT_EQ(CardDriveIndex(mounts, 1, none), 1);
    // Volumes 1 and 2 both hold the card here. The stored one is kept rather than the first found.
    EXPECT_EQ(CardDriveIndex(mounts, 2, [](const QString& f) { return !f.startsWith("/private/"); }), 2);
    EXPECT_EQ(CardDriveIndex(mounts, -1, on("/media/a")), 1);
    EXPECT_EQ(CardDriveIndex({}, -1, none), -1);
}

TEST(CardRules, ChosenFolderEndsInASeparatorAndIsAbsolute)
{
    const std::pair<QString, QString> cases[] = {
        {"/media/cards", "/media/cards/"},
        {"/media/cards/", "/media/cards/"},
        {"/", "/"},
        {"", ""},
        {"cards/", ""},
        {"~/cards", ""},
    };
    for (const auto& [typed, folder] : cases)
        EXPECT_EQ(SourceFolder(typed), folder) << typed.toStdString();
}
