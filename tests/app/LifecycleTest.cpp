#include "app/Form1.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString SettingsFile = QStringLiteral("Mosaiko.ini");

using testsupport::LoadedForm;

// Message boxes that run an action while open (a person's or the session's).
class BoxesWithAction : public testsupport::ScriptedMessageBoxes {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override
    {
        if (whileOpen)
            whileOpen();
        return ScriptedMessageBoxes::MsgBox(prompt, style, title);
    }
    std::function<void()> whileOpen;
};

// The files of the running instance as they stand.
struct SharedFiles {
    explicit SharedFiles(const TempFolder& folder) : folder(folder) {}
    std::map<QString, QByteArray> now() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : {SettingsFile, QStringLiteral("~tmp.bmp"), QStringLiteral("aboutblank.html")})
            files[name] = folder.exists(name) ? folder.read(name) : QByteArray("(none)");
        return files;
    }
    const TempFolder& folder;
};

// Message boxes that stay open a while, as a person takes time to answer.
class SlowMessageBoxes : public testsupport::ScriptedMessageBoxes {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override
    {
        QTest::qWait(350);
        return ScriptedMessageBoxes::MsgBox(prompt, style, title);
    }
};

}

TEST(Lifecycle, SecondStartIsRefusedAndLeavesTheFirstRunning)
{
    TempFolder folder;
    LoadedForm first(folder.exePath());
    const QByteArray settings = folder.read(SettingsFile);
    ASSERT_FALSE(settings.isEmpty());

    {
        LoadedForm second(folder.exePath());
        ASSERT_EQ(second.scripted.messages.shown.size(), 1u);
        const auto& notice = second.scripted.messages.shown.front();
        EXPECT_EQ(notice.prompt, QStringLiteral("既に起動しています。"));
        EXPECT_EQ(notice.style, 64);
        EXPECT_EQ(notice.title, QStringLiteral("Mosaiko"));
        EXPECT_FALSE(second.form.isVisible());
        EXPECT_EQ(second.form.IniSkip(), 1);
        EXPECT_EQ(second.form.EndFlag(), 0);
        ASSERT_TRUE(second.waitForUnload());
        EXPECT_FALSE(second.scripted.tray.present);
    }
    EXPECT_EQ(folder.read(SettingsFile), settings);
    EXPECT_TRUE(first.form.isVisible());
    EXPECT_EQ(first.form.EndFlag(), 1);
    EXPECT_TRUE(first.scripted.tray.present || !first.scripted.tray.available);
    // The instance lock lives outside the application folder.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(QStringLiteral("lock"), Qt::CaseInsensitive)) << name.toStdString();

    first.form.MENU_FILE_END_Click();
    ASSERT_TRUE(first.waitForUnload());
    LoadedForm again(folder.exePath());
    EXPECT_TRUE(again.scripted.messages.shown.empty());
    EXPECT_TRUE(again.form.isVisible());
}

TEST(Lifecycle, CopiesInOtherFoldersAreOtherPrograms)
{
    TempFolder one, two;
    LoadedForm first(one.exePath());
    LoadedForm second(two.exePath());
    EXPECT_TRUE(second.scripted.messages.shown.empty());
    EXPECT_TRUE(second.form.isVisible());
}

TEST(Lifecycle, TemporaryFilesGoAtStartUpAndExit)
{
    TempFolder folder;
    folder.write(QStringLiteral("~tmp.bmp"), "left over");
    LoadedForm run(folder.exePath());
    EXPECT_FALSE(folder.exists(QStringLiteral("~tmp.bmp")));
    folder.write(QStringLiteral("~tmp.bmp"), "written by a save");
    folder.write(QStringLiteral("aboutblank.html"), "<html></html>");
    run.form.close();
    ASSERT_TRUE(run.waitForUnload());
    EXPECT_FALSE(folder.exists(QStringLiteral("~tmp.bmp")));
    EXPECT_FALSE(folder.exists(QStringLiteral("aboutblank.html")));
    EXPECT_TRUE(folder.exists(SettingsFile));
}

TEST(Lifecycle, ExitFromTheHiddenWindowStillWritesTheSettings)
{
    TempFolder folder;
    LoadedForm run(folder.exePath());
    run.form.hide();
    QFile::remove(folder.file(SettingsFile));
    run.ui.MENU_FILE_END->trigger();
    EXPECT_FALSE(run.form.Unloaded());
    ASSERT_TRUE(run.waitForUnload());
    EXPECT_TRUE(folder.exists(SettingsFile));
}

TEST(Lifecycle, CloseRequestsDuringTheUnloadNeverStartASecondOne)
{
    TempFolder folder;
    SlowMessageBoxes messages;
    ScriptedPlatform scripted;
    forms::Platform platform{messages, scripted.folderDialog, scripted.saveDialog, scripted.documents, scripted.tray};
    Form1 form(platform, folder.exePath());
    form.Form_Load();
    ASSERT_TRUE(messages.shown.empty());
    // A folder in the settings file's place makes the unload's write fail with a message box,
    // during which several timer ticks and a second close request arrive.
    QFile::remove(folder.file(SettingsFile));
    ASSERT_TRUE(QDir(folder.path()).mkdir(SettingsFile));
    QSignalSpy finished(&form, &Form1::UnloadFinished);
    QTimer::singleShot(250, &form, [&form] { form.close(); });
    form.close();
    ASSERT_TRUE(finished.wait(3000));
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The running instance is saving (its scratch bitmap is there) and its settings file has a
// line that the second start's reading refuses: the refused start, whether it ends after
// its box or while the box is still open, touches none of these files.
TEST(Lifecycle, RefusedStartLeavesTheRunningInstancesFilesAlone)
{
    TempFolder folder;
    LoadedForm first(folder.exePath());
    folder.write(SettingsFile, folder.read(SettingsFile) + "drivesd=40\r\n");
    folder.write(QStringLiteral("~tmp.bmp"), "the first one's scratch bitmap");
    const SharedFiles files(folder);
    const auto before = files.now();
    const QDateTime modified = QFileInfo(folder.file(SettingsFile)).lastModified();

    {
        LoadedForm second(folder.exePath());
        ASSERT_EQ(second.scripted.messages.shown.size(), 1u);
        ASSERT_TRUE(second.waitForUnload());
    }
    EXPECT_EQ(files.now(), before);

    // The session ends while the box is open: the unload runs at once, beneath the box.
    QFile::remove(folder.file(QStringLiteral("aboutblank.html")));
    const auto withoutPage = files.now();
    BoxesWithAction boxes;
    ScriptedPlatform scripted;
    forms::Platform platform{boxes, scripted.folderDialog, scripted.saveDialog, scripted.documents, scripted.tray};
    Form1 third(platform, folder.exePath());
    bool unloadedWhileOpen = false;
    boxes.whileOpen = [&] {
        QSignalSpy finished(&third, &Form1::UnloadFinished);
        third.MENU_FILE_END_Click();
        unloadedWhileOpen = finished.wait(2000);
    };
    third.Form_Load();
    EXPECT_TRUE(unloadedWhileOpen);
    EXPECT_TRUE(third.Unloaded());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, u"既に起動しています。");
    EXPECT_EQ(files.now(), withoutPage);
    EXPECT_EQ(QFileInfo(folder.file(SettingsFile)).lastModified(), modified);
    EXPECT_TRUE(first.form.isVisible());
}
