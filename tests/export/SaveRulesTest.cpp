/*
 * Checks the rules behind the save command without a window or files. The name rules are plain
 * functions from string to string or bool, the source warning gets its view of the folder through
 * a predicate, and the dialog wrapper is run against a scripted dialog that records its arguments.
 */
#include "core/SaveRules.h"
#include "export/SaveDialog.h"
#include "tests/support/Scripted.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveRules, FormatTestsLookOnlyAtTheEndInAnyCase)
{
    struct Case {
        const char* target;
        bool png;
        bool bmp;
    };
    // Only the last extension decides: card.png.bmp is a BMP and not a PNG, .pngx is neither, and
    // the .png in a folder name does not count.
    const Case cases[] = {
        {"/a/card.png", true, false},  {"/a/CARD.PNG", true, false},   {"/a/card.Bmp", false, true},
        {"/a/card.png.bmp", false, true}, {"/a/card.pngx", false, false}, {"/a.png/card", false, false},
        {"/a/card", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(SaveRules::IsPng(QString::fromUtf8(c.target)), c.png);
        EXPECT_EQ(SaveRules::IsBmp(QString::fromUtf8(c.target)), c.bmp);
    }
}

TEST(SaveRules, NamesAndFolders)
{
    // The folder part keeps its slash, so folder and name joined give the path back. Without a
    // slash the whole string is the name and the folder is empty.
    EXPECT_EQ(SaveRules::FileNamePart(QStringLiteral("/a/b/card.png")), QStringLiteral("card.png"));
    EXPECT_EQ(SaveRules::FileNamePart(QStringLiteral("card.png")), QStringLiteral("card.png"));
    EXPECT_EQ(SaveRules::FolderPart(QStringLiteral("/a/b/card.png")), QStringLiteral("/a/b/"));
    EXPECT_EQ(SaveRules::FolderPart(QStringLiteral("card.png")), QString());
    EXPECT_EQ(SaveRules::WithBmpWhenDotless(QStringLiteral("/a/card")), QStringLiteral("/a/card.bmp"));
    // The dot is looked for in the whole path, so one in a folder name is enough to leave the name
    // as it is.
    EXPECT_EQ(SaveRules::WithBmpWhenDotless(QStringLiteral("/a.b/card")), QStringLiteral("/a.b/card"));
    EXPECT_EQ(SaveRules::WithBmpExtension(QStringLiteral("/a/card.jpg")), QStringLiteral("/a/card.jpg.bmp"));
    // An extension already present in any case is not doubled.
    EXPECT_EQ(SaveRules::WithBmpExtension(QStringLiteral("/a/card.BMP")), QStringLiteral("/a/card.BMP"));
}

// The warning's first line stays as it is; the second names the missing folder or files.
TEST(SaveRules, MissingSourcesAreNamedOnASecondLine)
{
    const QString folderError = QStringLiteral("「世界樹の迷宮IVのギルドカード画像が存在するパスの指定」の項目にエラーがあるようです。");
    const QString pagesError = QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目にエラーがあるようです。");
    const QString qrError = QStringLiteral("「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。");
    const QString noPage = QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目でギルドカードが選択されていません。");
    const QString folder = QStringLiteral("/media/u/SD/private/Nintendo 3DS/app/ASJJ/");
    struct Case {
        const char* name;
        // The findings for the folder, the pages and the QR image, in that order. The first false
        // one decides the warning, so all three false gives the folder error.
        std::array<bool, 3> present;
        int p1;
        QString folder;
        QStringList there;  // the card files found by name
        QString expected;
    };
    const QStringList all{QStringLiteral("SQ4GCARDP1.bmp"), QStringLiteral("SQ4GCARDP2.bmp"), QStringLiteral("SQ4GCARDQR.bmp")};
    // For the pages only the files not found are named: with page 1 there, the text lists
    // SQ4GCARDP2.bmp alone. If the pages failed although both files are found, there is nothing to
    // tell them apart by, and both are listed. An empty folder is shown as a note that none was
    // given, and a missing choice of page has no second line.
    const Case cases[] = {
        {"folder", {false, false, false}, 1, folder, {}, folderError + QStringLiteral("\r\nフォルダ: ") + folder},
        {"no folder given", {false, false, false}, 1, QString(), {}, folderError + QStringLiteral("\r\nフォルダ: (指定なし)")},
        {"page 2", {true, false, true}, 1, folder, {all[0], all[2]},
         pagesError + QStringLiteral("\r\nファイル: SQ4GCARDP2.bmp（フォルダ: ") + folder + QStringLiteral("）")},
        {"both pages", {true, false, false}, 1, folder, {},
         pagesError + QStringLiteral("\r\nファイル: SQ4GCARDP1.bmp, SQ4GCARDP2.bmp（フォルダ: ") + folder + QStringLiteral("）")},
        {"pages there but unreadable", {true, false, true}, 1, folder, all,
         pagesError + QStringLiteral("\r\nファイル: SQ4GCARDP1.bmp, SQ4GCARDP2.bmp（フォルダ: ") + folder + QStringLiteral("）")},
        {"QR image", {true, true, false}, 1, folder, {all[0], all[1]},
         qrError + QStringLiteral("\r\nファイル: SQ4GCARDQR.bmp（フォルダ: ") + folder + QStringLiteral("）")},
        {"no page chosen", {true, true, true}, 0, folder, all, noPage},
        {"nothing wrong", {true, true, true}, 1, folder, all, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers from the list in the case instead of the disk, so the folder in the texts need
        // not exist.
        const auto there = [&c](const QString& file) { return c.there.contains(file); };
        EXPECT_EQ(SaveRules::NamedSourceWarning(c.present, c.p1, 0, c.folder, there), c.expected);
    }
}

TEST(ShowSaveDialog, PassesItsArgumentsAndReturnsPathsOfAnyLength)
{
    testsupport::ScriptedSaveDialog dialog;
    // 100 characters of three bytes each plus the extension make 304 bytes in UTF-8, so a result
    // cut at 255 or 260 bytes would not match.
    const QString longName = QString(100, QChar(u'長')) + QStringLiteral(".png");
    const QString longPath = QStringLiteral("/d/") + longName;
    dialog.answers = {longPath, QString()};

    EXPECT_EQ(modCmSave::ShowSaveDialog(dialog, nullptr, QStringLiteral("f"), QStringLiteral("/d/"), longName,
                                        QStringLiteral("t")),
              longPath);
    // An empty answer, the sign of a cancel, must come through as an empty string, here with empty
    // arguments as well.
    EXPECT_EQ(modCmSave::ShowSaveDialog(dialog, nullptr, {}, {}, {}, {}), QString());

    ASSERT_EQ(dialog.asked.size(), 2u);
    EXPECT_EQ(dialog.asked[0].filter, QStringLiteral("f"));
    EXPECT_EQ(dialog.asked[0].initialFolder, QStringLiteral("/d/"));
    EXPECT_EQ(dialog.asked[0].initialName, longName);
    EXPECT_EQ(dialog.asked[0].title, QStringLiteral("t"));
}

}
