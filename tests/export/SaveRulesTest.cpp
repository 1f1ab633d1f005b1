#include "export/SaveRules.h"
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
    EXPECT_EQ(SaveRules::FileNamePart(QStringLiteral("/a/b/card.png")), QStringLiteral("card.png"));
    EXPECT_EQ(SaveRules::FileNamePart(QStringLiteral("card.png")), QStringLiteral("card.png"));
    EXPECT_EQ(SaveRules::FolderPart(QStringLiteral("/a/b/card.png")), QStringLiteral("/a/b/"));
    EXPECT_EQ(SaveRules::FolderPart(QStringLiteral("card.png")), QString());
    EXPECT_EQ(SaveRules::WithBmpWhenDotless(QStringLiteral("/a/card")), QStringLiteral("/a/card.bmp"));
    EXPECT_EQ(SaveRules::WithBmpWhenDotless(QStringLiteral("/a.b/card")), QStringLiteral("/a.b/card"));
    EXPECT_EQ(SaveRules::WithBmpExtension(QStringLiteral("/a/card.jpg")), QStringLiteral("/a/card.jpg.bmp"));
    EXPECT_EQ(SaveRules::WithBmpExtension(QStringLiteral("/a/card.BMP")), QStringLiteral("/a/card.BMP"));
}

TEST(ShowSaveDialog, PassesItsArgumentsAndReturnsPathsOfAnyLength)
{
    testsupport::ScriptedSaveDialog dialog;
    const QString longName = QString(100, QChar(u'長')) + QStringLiteral(".png");
    const QString longPath = QStringLiteral("/d/") + longName;
    dialog.answers = {longPath, QString()};

    EXPECT_EQ(modCmSave::ShowSaveDialog(dialog, nullptr, QStringLiteral("f"), QStringLiteral("/d/"), longName,
                                        QStringLiteral("t")),
              longPath);
    EXPECT_EQ(modCmSave::ShowSaveDialog(dialog, nullptr, {}, {}, {}, {}), QString());

    ASSERT_EQ(dialog.asked.size(), 2u);
    EXPECT_EQ(dialog.asked[0].filter, QStringLiteral("f"));
    EXPECT_EQ(dialog.asked[0].initialFolder, QStringLiteral("/d/"));
    EXPECT_EQ(dialog.asked[0].initialName, longName);
    EXPECT_EQ(dialog.asked[0].title, QStringLiteral("t"));
}

}
