#include "app/Form1.h"
#include "desktop/HelpMenu.h"
#include "forms/MousePointer.h"
#include "tests/support/Eventually.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Version.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString Tag = testsupport::ExpectedVersionTag();

// Answers as told and notes the pointer while the desktop has the document.
class Opener : public forms::DocumentOpener {
public:
    enum Answer { Accept, Refuse, Raise };
    bool OpenDocument(const QUrl& url) override
    {
        opened.push_back(url);
        pointerDuringCall = forms::MousePointer();
        if (answer == Raise)
            throw std::runtime_error("desktop gone");
        return answer == Accept;
    }
    Answer answer = Accept;
    std::vector<QUrl> opened;
    int pointerDuringCall = -1;
};

// A started window in an application folder whose path contains a space.
struct Help {
    TempFolder root;
    QString appFolder = root.file(QStringLiteral("my apps"));
    ScriptedPlatform scripted;
    Opener opener;
    forms::Platform platform{scripted.messages, scripted.folderDialog, scripted.saveDialog, opener, scripted.tray};
    std::unique_ptr<Form1> form;
    Help()
    {
        QDir().mkpath(appFolder);
        form = std::make_unique<Form1>(platform, appFolder + QStringLiteral("/Mosaiko"));
        form->Form_Load();
    }
};

struct OpenCase {
    const char* name;
    void (Form1::*command)();
    Opener::Answer answer;
    bool failureShown;
};

}

TEST(HelpMenu, OpeningCommandsRestoreThePointerAndReportRefusals)
{
    const QString readMeFailure = QStringLiteral("ReadMe.txt を開くことができませんでした。");
    const QString homeFailure = HomePageAddress() + QStringLiteral(" を開くことができませんでした。");
    const OpenCase cases[] = {
        {"ReadMe handed over", &Form1::MENU_HELP_HELP_Click, Opener::Accept, false},
        {"ReadMe refused", &Form1::MENU_HELP_HELP_Click, Opener::Refuse, true},
        {"ReadMe raising", &Form1::MENU_HELP_HELP_Click, Opener::Raise, true},
        {"home page handed over", &Form1::MENU_HELP_WWW_Click, Opener::Accept, false},
        {"home page refused", &Form1::MENU_HELP_WWW_Click, Opener::Refuse, true},
        {"home page raising", &Form1::MENU_HELP_WWW_Click, Opener::Raise, true},
    };
    for (const OpenCase& c : cases) {
        Help h;
        const bool readMe = c.command == &Form1::MENU_HELP_HELP_Click;
        const QString appPath = h.form->strAppPath;
        h.opener.answer = c.answer;
        h.form->lngRet = -7;
        (h.form.get()->*c.command)();

        ASSERT_EQ(h.opener.opened.size(), 1u) << c.name;
        const QUrl expected = readMe ? QUrl::fromLocalFile(h.appFolder + QStringLiteral("/ReadMe.txt"))
                                     : QUrl(HomePageAddress());
        EXPECT_EQ(h.opener.opened[0], expected) << c.name;
        EXPECT_EQ(h.opener.pointerDuringCall, forms::vbHourglass) << c.name;
        EXPECT_EQ(forms::MousePointer(), forms::vbDefault) << c.name;
        EXPECT_EQ(h.form->strAppPath, appPath) << c.name;

        if (c.answer == Opener::Accept)
            EXPECT_GT(h.form->lngRet, 32) << c.name;
        else if (c.answer == Opener::Refuse)
            EXPECT_LE(h.form->lngRet, 32) << c.name;
        else
            EXPECT_EQ(h.form->lngRet, -7) << c.name << ": a raised failure leaves lngRet alone";

        const auto& shown = h.scripted.messages.shown;
        ASSERT_EQ(shown.size(), c.failureShown ? 1u : 0u) << c.name;
        if (c.failureShown) {
            EXPECT_EQ(shown[0].prompt, readMe ? readMeFailure : homeFailure) << c.name;
            EXPECT_EQ(shown[0].style, 16) << c.name;
            EXPECT_EQ(shown[0].title, QStringLiteral("Mosaiko")) << c.name;
            EXPECT_EQ(shown[0].pointerWhileShown, forms::vbDefault) << c.name;
        }
    }
}

TEST(HelpMenu, HomePageIsAPlainWebAddress)
{
    const QUrl url(HomePageAddress());
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(url.host().isEmpty());
}

TEST(HelpMenu, TheDesktopRefusesAMissingReadMe)
{
    TempFolder folder;
    forms::QtDocumentOpener desktop;
    EXPECT_FALSE(desktop.OpenDocument(QUrl::fromLocalFile(folder.file(QStringLiteral("ReadMe.txt")))));
}

TEST(HelpMenu, F1OpensTheReadMeLikeTheMenuItem)
{
    Help h;
    h.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
    QTest::keyClick(h.form.get(), Qt::Key_F1);
    ASSERT_TRUE(testsupport::EventuallyEqual([&] { return h.opener.opened.size(); }, 1u));
    EXPECT_EQ(h.opener.opened[0], QUrl::fromLocalFile(h.appFolder + QStringLiteral("/ReadMe.txt")));
}

TEST(HelpMenu, AnInstalledCopyOpensTheReadMeFromItsSharedFolder)
{
    Help h;
    ASSERT_TRUE(QDir().mkpath(h.root.file(QStringLiteral("share/mosaiko"))));
    h.root.write(QStringLiteral("share/mosaiko/ReadMe.txt"), "installed");
    h.form->MENU_HELP_HELP_Click();
    ASSERT_EQ(h.opener.opened.size(), 1u);
    EXPECT_EQ(h.opener.opened[0], QUrl::fromLocalFile(h.root.file(QStringLiteral("share/mosaiko/ReadMe.txt"))));
    EXPECT_TRUE(h.scripted.messages.shown.empty());
}

TEST(HelpMenu, VersionBoxShowsTagTwoLineBreaksAndCopyright)
{
    Help h;
    h.form->MENU_HELP_VERSION_Click();
    ASSERT_EQ(h.scripted.messages.shown.size(), 1u);
    const auto& box = h.scripted.messages.shown[0];
    EXPECT_EQ(box.prompt, Tag + QStringLiteral("\r\n\r\nCopyright (C) 2026 Mosaiko developers"));
    EXPECT_EQ(box.style, 64);
    EXPECT_EQ(box.title, QStringLiteral("バージョン情報 - Mosaiko"));
    EXPECT_EQ(h.form->lngRet, 1);
    EXPECT_EQ(VersionBoxText(Tag, QString()), Tag + QStringLiteral("\r\n\r\n"));
}
