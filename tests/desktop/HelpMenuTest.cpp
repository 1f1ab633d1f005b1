#include "app/Form1.h"
#include "desktop/HelpMenu.h"
#include "forms/MousePointer.h"
#include "tests/support/Eventually.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Version.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString Tag = testsupport::ExpectedVersionTag();

// Answers as told and notes the pointer while the desktop has the document.
class Opener : public forms::DocumentOpener {
public:
    // RefuseLater returns the same as Accept; the difference is that the test then calls the
    // stored callback.
    enum Answer { Accept, NotFound, DidNotStart, Raise, RefuseLater };
    std::optional<forms::Refusal> OpenDocument(const QUrl& url, std::function<void()> refusedLater) override
    {
        // Noted before the exception, so a raising call still counts as one attempt with its URL
        // and pointer.
        opened.push_back(url);
        pointerDuringCall = forms::MousePointer();
        if (answer == Raise)
            throw std::runtime_error("desktop gone");
        refusal = std::move(refusedLater);
        if (answer == NotFound)
            return forms::Refusal::NotFound;
        if (answer == DidNotStart)
            return forms::Refusal::OpenerDidNotStart;
        return std::nullopt;
    }
    std::function<void()> refusal;
    Answer answer = Accept;
    std::vector<QUrl> opened;
    // No call has come yet; a pointer value noted during a call replaces it.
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
    // A pointer to a member function, so one loop can run both menu commands through the same
    // checks.
    void (Form1::*command)();
    Opener::Answer answer;
    bool failureShown;
    const char* reason;  // the ReadMe box's reason line
};

}

TEST(HelpMenu, OpeningCommandsRestoreThePointerAndReportRefusals)
{
    const QString readMeFailure = QStringLiteral("ReadMe.txt を開くことができませんでした。");
    const QString homeFailure = HomePageAddress() + QStringLiteral(" を開くことができませんでした。");
    const char* notFound = "理由: ファイルまたはフォルダーが見つかりません。";
    // Also the reason expected when the opener raises: the user is told the same as when it could
    // not be started.
    const char* didNotStart = "理由: 文書を開くプログラム(xdg-open)を起動できませんでした。";
    const char* failed = "理由: 文書を開くプログラム(xdg-open)が開けませんでした。";
    const OpenCase cases[] = {
        {"ReadMe handed over", &Form1::MENU_HELP_HELP_Click, Opener::Accept, false, nullptr},
        {"ReadMe not found", &Form1::MENU_HELP_HELP_Click, Opener::NotFound, true, notFound},
        {"ReadMe opener not started", &Form1::MENU_HELP_HELP_Click, Opener::DidNotStart, true, didNotStart},
        {"ReadMe raising", &Form1::MENU_HELP_HELP_Click, Opener::Raise, true, didNotStart},
        {"home page handed over", &Form1::MENU_HELP_WWW_Click, Opener::Accept, false, nullptr},
        {"home page refused", &Form1::MENU_HELP_WWW_Click, Opener::DidNotStart, true, nullptr},
        {"home page raising", &Form1::MENU_HELP_WWW_Click, Opener::Raise, true, nullptr},
        {"ReadMe refused by the opener later", &Form1::MENU_HELP_HELP_Click, Opener::RefuseLater, true, failed},
        {"home page refused by the opener later", &Form1::MENU_HELP_WWW_Click, Opener::RefuseLater, true, nullptr},
    };
    for (const OpenCase& c : cases) {
        // A new window and new scripts for each case, so no message or result carries over from
        // the one before.
        Help h;
        const bool readMe = c.command == &Form1::MENU_HELP_HELP_Click;
        const QString appPath = h.form->AppPath();
        h.opener.answer = c.answer;
        const qint32 resultBefore = h.form->LastResult();
        (h.form.get()->*c.command)();
        // When the command returns, the refusal is not known yet and no box may be up. Calling the
        // callback then plays the opener that fails after taking the document.
        if (c.answer == Opener::RefuseLater) {
            EXPECT_TRUE(h.scripted.messages.shown.empty()) << c.name;
            h.opener.refusal();
        }

        ASSERT_EQ(h.opener.opened.size(), 1u) << c.name;
        const QUrl expected = readMe ? QUrl::fromLocalFile(h.appFolder + QStringLiteral("/ReadMe.txt"))
                                     : QUrl(HomePageAddress());
        EXPECT_EQ(h.opener.opened[0], expected) << c.name;
        // Hourglass while the desktop is busy and the default afterwards, also when the call ends
        // in an exception.
        EXPECT_EQ(h.opener.pointerDuringCall, forms::vbHourglass) << c.name;
        EXPECT_EQ(forms::MousePointer(), forms::vbDefault) << c.name;
        EXPECT_EQ(h.form->AppPath(), appPath) << c.name;

        // Results above 32 mean success. A later refusal first looks like acceptance to the form,
        // so it is the callback that has to bring the result down to 32 or less.
        if (c.answer == Opener::Accept)
            EXPECT_GT(h.form->LastResult(), 32) << c.name;
        else if (c.answer != Opener::Raise)
            EXPECT_LE(h.form->LastResult(), 32) << c.name;
        else
            EXPECT_EQ(h.form->LastResult(), resultBefore) << c.name << ": a raised failure leaves lngRet alone";

        const auto& shown = h.scripted.messages.shown;
        ASSERT_EQ(shown.size(), c.failureShown ? 1u : 0u) << c.name;
        if (c.failureShown) {
            // The ReadMe box, as the other failure boxes: the text, the file, the reason.
            const QString readMeBox = readMeFailure + QStringLiteral("\r\n\r\n") + h.appFolder +
                                      QStringLiteral("/ReadMe.txt\r\n") + QString::fromUtf8(c.reason ? c.reason : "");
            EXPECT_EQ(shown[0].prompt, readMe ? readMeBox : homeFailure) << c.name;
            EXPECT_EQ(shown[0].style, 16) << c.name;
            EXPECT_EQ(shown[0].title, QStringLiteral("Mosaiko")) << c.name;
            // The pointer must be back before the box opens, not just after it closes.
            EXPECT_EQ(shown[0].pointerWhileShown, forms::vbDefault) << c.name;
        }
    }
}

TEST(HelpMenu, HomePageIsAPlainWebAddress)
{
    const QUrl url(HomePageAddress());
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    // A URL can be valid and have a scheme without naming a host.
    EXPECT_FALSE(url.host().isEmpty());
}

// The desktop's opener is xdg-open from the PATH; here scripts stand in for it.
TEST(HelpMenu, TheDesktopRefusesWhatItsOpenerCannotOpen)
{
    TempFolder folder;
    folder.write(QStringLiteral("ReadMe.txt"), "help");
    const QUrl readMe = QUrl::fromLocalFile(folder.file(QStringLiteral("ReadMe.txt")));
    const QByteArray path = qgetenv("PATH");
    // Set up before the PATH is changed, so that it is put back even when an ASSERT leaves the
    // test early.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    // The temporary folder becomes the whole PATH, so an xdg-open installed on the machine is not
    // found. The scripts still run: the shell is named by its full path, and echo, exit and kill
    // are built into it.
    qputenv("PATH", QFile::encodeName(folder.path()));
    // Each script first notes the argument it was given, then ends as its case demands. Without
    // the owner's execute permission it could not be started.
    const auto opener = [&](const QByteArray& script) {
        folder.write(QStringLiteral("xdg-open"),
                     "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(folder.file(QStringLiteral("asked"))) + "'\n" + script);
        QFile::setPermissions(folder.file(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    struct Case {
        const char* name;
        QByteArray script;  // empty: no opener at all
        QUrl url;
        std::optional<forms::Refusal> refusedAtOnce;
        bool refusedLater;
    };
    // The killed opener ends by a signal instead of an exit code and must count as a refusal too.
    // The missing file is refused at once although a working opener is there.
    const Case cases[] = {
        {"opened", "exit 0\n", readMe, std::nullopt, false},
        {"the opener fails", "exit 4\n", readMe, std::nullopt, true},
        {"the opener is killed", "kill -9 $$\n", QUrl(QStringLiteral("https://example.org/")), std::nullopt, true},
        {"no opener", {}, readMe, forms::Refusal::OpenerDidNotStart, false},
        {"no such file", "exit 0\n", QUrl::fromLocalFile(folder.file(QStringLiteral("gone.txt"))), forms::Refusal::NotFound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remains of the previous case would mislead: an old script would serve the case without
        // an opener, and an old note would end the wait below at once.
        QFile::remove(folder.file(QStringLiteral("xdg-open")));
        QFile::remove(folder.file(QStringLiteral("asked")));
        if (!c.script.isEmpty())
            opener(c.script);
        forms::QtDocumentOpener desktop;
        bool refused = false;
        EXPECT_EQ(desktop.OpenDocument(c.url, [&] { refused = true; }), c.refusedAtOnce);
        // After an immediate refusal there is no note to wait for.
        if (c.refusedAtOnce)
            continue;
        // The shell creates the note before echo fills it: wait for its whole line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return folder.read(QStringLiteral("asked")).endsWith('\n'); }, 5000));
        // The opener gets a local file as a plain path and a web address as an encoded URL.
        // trimmed removes the line end that echo adds.
        EXPECT_EQ(folder.read(QStringLiteral("asked")).trimmed(),
                  c.url.isLocalFile() ? QFile::encodeName(c.url.toLocalFile()) : c.url.toEncoded());
        if (c.refusedLater) {
            // Waiting this way keeps the event loop running, so the news of the opener's end can
            // arrive.
            EXPECT_TRUE(QTest::qWaitFor([&] { return refused; }, 5000));
        } else {
            // A refusal that does not come can only be waited for over a set time; 300 ms is the
            // span given here.
            QTest::qWait(300);
            EXPECT_FALSE(refused);
        }
    }
}

TEST(HelpMenu, F1OpensTheReadMeLikeTheMenuItem)
{
    Help h;
    h.form->activateWindow();
    // The key press acts as a shortcut, which Qt matches in the active window, so the test waits
    // for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
    QTest::keyClick(h.form.get(), Qt::Key_F1);
    ASSERT_TRUE(testsupport::EventuallyEqual([&] { return h.opener.opened.size(); }, 1u));
    EXPECT_EQ(h.opener.opened[0], QUrl::fromLocalFile(h.appFolder + QStringLiteral("/ReadMe.txt")));
}

TEST(HelpMenu, AnInstalledCopyOpensTheReadMeFromItsSharedFolder)
{
    Help h;
    ASSERT_TRUE(QDir().mkpath(h.root.file(QStringLiteral("share/mosaiko"))));
    // The file appears after Form_Load has run, so it has to be looked up when the command is
    // given. The shared folder lies beside the application folder, which itself has no ReadMe
    // here.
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
    EXPECT_EQ(box.prompt, Tag + QStringLiteral("\r\n\r\n著作権 (C) 2026 Mosaiko 開発者一同"));
    EXPECT_EQ(box.style, 64);
    EXPECT_EQ(box.title, QStringLiteral("バージョン情報 - Mosaiko"));
    EXPECT_EQ(h.form->LastResult(), 1);
    EXPECT_EQ(VersionBoxText(Tag, QString()), Tag + QStringLiteral("\r\n\r\n"));
}
