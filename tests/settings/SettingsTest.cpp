/*
 * Tests the settings file through whole runs of the program: what is written at first start and at
 * exit, which lines are accepted when read, and what happens when the file or its folder fails. A
 * ProgramRun performs the start-up in its constructor, so files and limits that should affect it
 * are prepared before, and exit() performs the unload that writes the file. A second run over the
 * same folder then shows what survived. The tests of LoadSettings alone start a run first and
 * replace the file afterwards, so the values in the controls before the reading are known.
 */
#include "app/Form1.h"
#include "core/common/Log.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Scripted.h"
#include "tests/support/SmallMount.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"
#include "tests/support/Version.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using testsupport::ScriptedMessageBoxes;
using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString DefaultMemo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");
const QString WriteErrorTitle = QStringLiteral("設定ファイル作成エラー - Mosaiko");
const QString WriteError = QStringLiteral("設定ファイルを作成できません。");
const QString SkipWarning = QStringLiteral("設定ファイルを作成できません。\r\n設定ファイルの作成をスキップします。");
// Begins with a semicolon, so reading takes it for a comment. The same line opens and closes a
// written file.
const QByteArray Banner = (QStringLiteral(";---") + testsupport::ExpectedVersionTag() + QStringLiteral(" 設定ファイル")).toUtf8();
const QString TooLargeTitle = QStringLiteral("設定ファイル読み込みエラー - Mosaiko");

// A box's text with the system's reason on the line below it.
QString because(const QString& text, const QString& reason) { return text + QStringLiteral("\r\n理由: ") + reason; }
// The reason expected wherever a plain file stands in the middle of a path, which is how these
// tests make a folder impossible to create.
const QString FileOnThePath = QStringLiteral("パスの途中にフォルダーでないものがあります。");

// One run of the program over an application folder.
struct ProgramRun : testsupport::LoadedForm {
    using LoadedForm::LoadedForm;
    // Runs the timer's handler itself instead of waiting for it. A failed assertion ends just this
    // function, and the calling test carries on.
    void exit()
    {
        form.MENU_FILE_END_Click();
        form.Form1_TimerENDFLAG_Timer();
        ASSERT_TRUE(form.Unloaded());
    }
    // The boxes about the settings file, in the order shown.
    QStringList settingsMessages() const
    {
        // Boxes are picked by their title, so others, such as the one for a file that is too
        // large, are not counted here.
        QStringList prompts;
        for (const auto& box : scripted.messages.shown) {
            if (box.title == WriteErrorTitle) {
                EXPECT_EQ(box.style, forms::vbExclamation);
                prompts << box.prompt;
            }
        }
        return prompts;
    }
};

// The last line gets its CR LF too. Cases about other line ends therefore pass raw bytes instead.
QByteArray Lines(std::initializer_list<QByteArrayView> lines)
{
    QByteArray bytes;
    for (QByteArrayView line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

QStringList FileLines(const TempFolder& folder)
{
    // Positions in the result count from 0 with the banner first, so window_x is item 1 and
    // window_mode item 5. The final CR LF adds an empty item at the end.
    return QString::fromUtf8(folder.read(QStringLiteral("Mosaiko.ini"))).split(QStringLiteral("\r\n"));
}

}

TEST(SettingsFile, KnownStateIsWrittenByteForByte)
{
    TempFolder folder;
    ProgramRun run(folder.exePath());
    Form1& form = run.form;
    const testsupport::Controls& ui = run.ui;
    // logsave is shown by no control: only the file gives it.
    folder.write(QStringLiteral("Mosaiko.ini"), "logsave=-3\r\n");
    ASSERT_TRUE(form.LoadSettings());
    form.setLeft(1500);
    form.setTop(750);
    form.setWidth(9000);
    form.setHeight(10995);
    ui.driveSD->setListIndex(0);
    ui.chk3DSSD->setValue(0);
    form.Choices().setFolder(QStringLiteral("/media/カード/"));
    ui.chkBMPUse[0]->setValue(1);
    ui.chkBMPUse[1]->setValue(2);
    ui.txtQRText->setText(QStringLiteral("一行目\r\n二行目 "));
    form.SaveSettings();
    // The CR LF inside the memo becomes a tab because a value has to fit on one line, while the
    // space at its end must stay.
    const QByteArray expected = Banner + "\r\n" + QStringLiteral(
        "window_x=1500\r\n"
        "window_y=750\r\n"
        "window_w=9000\r\n"
        "window_h=10995\r\n"
        "window_mode=0\r\n"
        "logsave=-3\r\n"
        "drivesd=0\r\n"
        "3dssdcard=0\r\n"
        "sdpath=/media/カード/\r\n"
        "bmpuse1=1\r\n"
        "bmpuse2=2\r\n"
        "qrtext=一行目\t二行目 \r\n").toUtf8() + Banner + "\r\n";
    EXPECT_EQ(folder.read(QStringLiteral("Mosaiko.ini")), expected);
    EXPECT_TRUE(run.scripted.messages.shown.empty());
}

TEST(SettingsFile, SettingsFileIsNamedAfterTheExecutable)
{
    TempFolder folder;
    // The extension of the executable is replaced, not extended: Other.bin gives Other.ini.
    ProgramRun run(folder.file(QStringLiteral("Other.bin")));
    EXPECT_TRUE(folder.exists(QStringLiteral("Other.ini")));
    EXPECT_FALSE(folder.exists(QStringLiteral("Mosaiko.ini")));
}

TEST(SettingsFile, FirstStartWritesTheDefaultsSilently)
{
    TempFolder folder;
    ProgramRun run(folder.exePath());
    EXPECT_TRUE(run.scripted.messages.shown.empty());
    // LastResult is 1 here and 0 where the file could not be read. IniSkip stays 0, so the file
    // will be written at exit.
    EXPECT_EQ(run.form.LastResult(), 1);
    EXPECT_EQ(run.form.IniSkip(), 0);
    const QStringList lines = FileLines(folder);
    ASSERT_EQ(lines.size(), 15);  // fourteen lines and nothing behind the last CR LF
    EXPECT_EQ(lines[3], u"window_w=12700");
    EXPECT_EQ(lines[4], u"window_h=10800");
    EXPECT_EQ(lines[5], u"window_mode=0");
    EXPECT_EQ(lines[6], u"logsave=1");
    EXPECT_EQ(lines[8], u"3dssdcard=1");
    EXPECT_EQ(lines[9], u"sdpath=/private/Nintendo 3DS/app/ASJJ/");
    EXPECT_EQ(lines[12], u"qrtext=QR画像の\t余白にメモを\t残せます。");
    EXPECT_EQ(lines[14], u"");
}

TEST(SettingsFile, RoundTripRestoresTheWindowAndItsChoices)
{
    TempFolder folder;
    // An empty line and leading spaces would be lost if reading trimmed the value or merged
    // neighbouring tabs.
    const QString memo = QStringLiteral("メモ\r\n\r\n  二行目");
    int lastDrive = 0;
    {
        ProgramRun first(folder.exePath());
        Form1& form = first.form;
        const testsupport::Controls& ui = first.ui;
        // The last drive differs from the default 0 as soon as the list has more than one entry.
        lastDrive = ui.driveSD->ListCount() - 1;
        form.setLeft(1200);
        form.setTop(-4500);  // off the top of the screen: comes back at 0
        form.setWidth(9015);
        form.setHeight(10995);
        ui.driveSD->setListIndex(lastDrive);
        ui.chk3DSSD->setValue(0);
        form.Choices().setFolder(QStringLiteral("/home/ユーザー/カード/"));
        ui.chkBMPUse[0]->setValue(1);
        ui.chkBMPUse[1]->setValue(1);
        ui.txtQRText->setText(memo);
        first.exit();
    }
    ProgramRun second(folder.exePath());
    Form1& form = second.form;
    const testsupport::Controls& ui = second.ui;
    EXPECT_TRUE(second.scripted.messages.shown.empty());
    EXPECT_EQ(form.Left(), 1200);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Width(), 9015);
    EXPECT_EQ(form.Height(), 10995);
    EXPECT_EQ(form.WindowState(), 0);
    EXPECT_EQ(form.NormalBounds().x(), 1200);
    EXPECT_EQ(ui.driveSD->ListIndex(), lastDrive);
    EXPECT_EQ(ui.chk3DSSD->Value(), 0);
    EXPECT_EQ(ui.txtSDPATH->text(), QStringLiteral("/home/ユーザー/カード/"));
    EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
    EXPECT_EQ(ui.chkBMPUse[1]->Value(), 1);
    EXPECT_EQ(ui.txtQRText->Text(), memo);
}

TEST(SettingsFile, MinimizedWindowComesBackNormalAtItsStartBounds)
{
    TempFolder folder;
    qint32 startLeft = 0, startWidth = 0;
    {
        ProgramRun first(folder.exePath());
        first.form.setLeft(3000);
        first.form.setWidth(6000);
        // Taken from NormalBounds and not from the 3000 and 6000 set above, because moving a
        // window need not change them: in ReadCases a later window_x=3000 leaves them at 1500.
        startLeft = first.form.NormalBounds().x();
        startWidth = first.form.NormalBounds().width();
        ASSERT_TRUE(first.form.setWindowState(1));
        first.exit();
    }
    // The minimized state 1 is not stored. It is written as 0, so the next run opens a normal
    // window.
    EXPECT_EQ(FileLines(folder)[5], u"window_mode=0");
    ProgramRun second(folder.exePath());
    EXPECT_EQ(second.form.WindowState(), 0);
    // A left edge beyond the screen comes back at 0, as the top edge does in the round trip test.
    EXPECT_EQ(second.form.Left(), std::max(startLeft, 0));
    EXPECT_EQ(second.form.Width(), startWidth);
}

TEST(SettingsFile, MaximizedFromTheFileKeepsTheGeometryLinesAsNormalBounds)
{
    TempFolder folder;
    folder.write(QStringLiteral("Mosaiko.ini"),
                 Lines({"window_x=1500", "window_y=750", "window_w=9000", "window_h=10995", "window_mode=2"}));
    {
        ProgramRun first(folder.exePath());
        EXPECT_EQ(first.form.WindowState(), 2);
        EXPECT_EQ(first.form.NormalBounds().x(), 1500);
        EXPECT_EQ(first.form.NormalBounds().y(), 750);
        EXPECT_EQ(first.form.NormalBounds().width(), 9000);
        EXPECT_EQ(first.form.NormalBounds().height(), 10995);
        // A fixed size would keep the window from filling the screen.
        EXPECT_GT(first.form.maximumWidth(), first.form.minimumWidth());
        first.exit();
    }
    // While maximized the window covers the screen, yet the four geometry lines must still be
    // those from the file.
    const QStringList lines = FileLines(folder);
    EXPECT_EQ(lines.mid(1, 5), (QStringList{QStringLiteral("window_x=1500"), QStringLiteral("window_y=750"),
                                            QStringLiteral("window_w=9000"), QStringLiteral("window_h=10995"),
                                            QStringLiteral("window_mode=2")}));
    ProgramRun second(folder.exePath());
    ASSERT_EQ(second.form.WindowState(), 2);
    // Leaving the maximized state proves that the stored width was kept for use and not merely
    // copied through. The window must also remain resizable.
    ASSERT_TRUE(second.form.setWindowState(0));
    EXPECT_EQ(second.form.Width(), 9000);
    EXPECT_LT(second.form.minimumWidth(), second.form.maximumWidth());
}

namespace {

// One file content with the expected outcome of LoadSettings. succeeds is false when the reading
// stopped at a refused line. check runs afterwards and also receives the boxes shown.
struct ReadCase {
    const char* name;
    QByteArray file;
    bool succeeds;
    std::function<void(Form1&, const testsupport::Controls&, const ScriptedMessageBoxes&)> check;
};

// The logsave line the window writes back: no control shows that value.
QByteArray WrittenLogSave(Form1& form)
{
    // Saving overwrites the file under test, so this may be called only after that file has been
    // read.
    form.SaveSettings();
    QFile file(form.SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("logsave="))
            return line.trimmed();
    }
    return {};
}

QStringList Prompts(const ScriptedMessageBoxes& boxes)
{
    QStringList prompts;
    for (const auto& box : boxes.shown) {
        // The boxes of ini lines have a plain OK style and the bare program name as title, so a
        // settings error among them fails here.
        EXPECT_EQ(box.style, forms::vbOKOnly);
        EXPECT_EQ(box.title, u"Mosaiko");
        prompts << box.prompt;
    }
    return prompts;
}

// The defaults of a first start. It serves refused files as well as files whose lines are all
// skipped; the two differ in the result of LoadSettings. The boxes are examined last and so
// include one that the saving in WrittenLogSave might have raised.
auto Unchanged = [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes& boxes) {
    EXPECT_EQ(form.Width(), 12700);
    EXPECT_EQ(ui.chkBMPUse[0]->Value(), 0);
    EXPECT_EQ(ui.chkBMPUse[1]->Value(), 0);
    EXPECT_EQ(ui.chk3DSSD->Value(), 1);
    EXPECT_EQ(ui.txtSDPATH->text(), u"/private/Nintendo 3DS/app/ASJJ/");
    EXPECT_EQ(ui.txtQRText->Text(), DefaultMemo);
    EXPECT_EQ(WrittenLogSave(form), "logsave=1");
    EXPECT_TRUE(boxes.shown.empty());
};

auto Pages = [](int first, int second) {
    // The numbers are captured by value because the returned function runs long after Pages has
    // ended.
    return [first, second](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
        EXPECT_EQ(ui.chkBMPUse[0]->Value(), first);
        EXPECT_EQ(ui.chkBMPUse[1]->Value(), second);
    };
};

// Two kinds of bad line are told apart: an unknown key is skipped and reading goes on, while a
// known key without an equals sign or with a value out of range makes LoadSettings fail. The junk
// bytes are given with their length, 18, because they contain a zero byte at which a plain string
// would end.
const ReadCase ReadCases[] = {
    {"key in any case", Lines({"WINDOW_W=9000", "BmpUse2=1"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // Both keys are written in a case that differs from the one the program uses.
         EXPECT_EQ(form.Width(), 9000);
         EXPECT_EQ(ui.chkBMPUse[1]->Value(), 1);
     }},
    {"empty values are skipped", Lines({"window_w=", "sdpath=", "qrtext=", "ini=", "bmpuse1="}), true, Unchanged},
    {"unknown keys are skipped", Lines({"bmpuse3=1", "window_z=5", "color=1", "window_w =5", "inifile=1"}), true, Unchanged},
    {"comments and blanks before a key", Lines({";bmpuse1=1", " bmpuse2=1", "\tlogsave=5"}), true, Unchanged},
    {"junk bytes", QByteArray("\xff\xfe\x00\x01garbage\r\n\x80\x81\r\n\xc3", 18), true, Unchanged},
    {"empty file", QByteArray(), true, Unchanged},
    {"known prefix without =", Lines({"window_w"}), false, Unchanged},
    {"ini prefix without =", Lines({"initial"}), false, Unchanged},
    {"bmpuse prefix without =", Lines({"bmpuse1 1"}), false, Unchanged},
    {"drive outside the list", Lines({"drivesd=40"}), false, Unchanged},
    {"negative drive", Lines({"drivesd=-1"}), false, Unchanged},
    {"check value outside 0..2", Lines({"bmpuse1=3"}), false, Unchanged},
    {"negative check value", Lines({"3dssdcard=-1"}), false, Unchanged},
    {"window state outside 0..2", Lines({"window_mode=3"}), false, Unchanged},
    {"integer out of range", Lines({"logsave=32768"}), false, Unchanged},
    {"lowest integer", Lines({"logsave=-32768"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) { EXPECT_EQ(WrittenLogSave(form), "logsave=-32768"); }},
    {"lines before a failure stay applied, lines behind it are not",
     Lines({"bmpuse1=1", "bmpuse2=7", "3dssdcard=0"}), false,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // bmpuse1 comes before the refused 7 and is kept. 3dssdcard comes after it, so the check
         // box still has its default 1.
         EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
         EXPECT_EQ(ui.chk3DSSD->Value(), 1);
     }},
    {"integers round half to even", Lines({"bmpuse1=1.5", "bmpuse2=2.5", "3dssdcard=0.5"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // 1.5 and 2.5 both give 2, and 0.5 gives 0. Rounding halves upwards would give 3 and 1
         // for the last two.
         EXPECT_EQ(ui.chkBMPUse[0]->Value(), 2);
         EXPECT_EQ(ui.chkBMPUse[1]->Value(), 2);
         EXPECT_EQ(ui.chk3DSSD->Value(), 0);
     }},
    {"lenient numbers", Lines({"window_w= 9 0 0\t0,5", "bmpuse1=&H1", "bmpuse2=x"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // Blanks and tabs within the number are dropped and the comma ends it, so " 9 0 0\t0,5"
         // is 9000. &H1 is hexadecimal, and text without a number counts as 0.
         EXPECT_EQ(form.Width(), 9000);
         EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
         EXPECT_EQ(ui.chkBMPUse[1]->Value(), 0);
     }},
    {"the later of two lines wins", Lines({"bmpuse1=1", "bmpuse1=2"}), true, Pages(2, 0)},
    {"a lone LF stays in the line", QByteArray("bmpuse1=1\nbmpuse2=1\r\n"), true, Pages(1, 0)},
    {"a lone CR ends the line", QByteArray("bmpuse1=1\rbmpuse2=1"), true, Pages(1, 1)},
    {"text values are taken untrimmed", Lines({"3dssdcard=0", "sdpath= /media/sd/ ", "qrtext=a\t\tb \t"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // Blanks at both ends of the path belong to it. In the memo each tab becomes one CR LF,
         // so two in a row give an empty line and one at the end gives a trailing line break.
         EXPECT_EQ(ui.txtSDPATH->text(), u" /media/sd/ ");
         EXPECT_EQ(ui.txtQRText->Text(), u"a\r\n\r\nb \r\n");
     }},
    {"ini lines show their value", Lines({"ini=abc", "INI\?\?\?=d=e", "ini\?\?=x", "ini=", "bmpuse1=1"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes& boxes) {
         EXPECT_EQ(Prompts(boxes), (QStringList{QStringLiteral("abc"), QStringLiteral("d=e")}));
         EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
     }},
    {"window_mode stores the normal bounds",
     Lines({"window_x=1500", "window_y=750", "window_w=9000", "window_h=10995", "window_mode=0", "window_x=3000"}), true,
     [](Form1& form, const testsupport::Controls& ui, const ScriptedMessageBoxes&) {
         // The window_mode line records the bounds reached so far. The window_x behind it still
         // moves the window but no longer touches the recorded ones.
         EXPECT_EQ(form.Left(), 3000);
         EXPECT_EQ(form.NormalBounds().x(), 1500);
         EXPECT_EQ(form.NormalBounds().y(), 750);
         EXPECT_EQ(form.NormalBounds().width(), 9000);
         EXPECT_EQ(form.NormalBounds().height(), 10995);
     }},
};

}

TEST(SettingsFile, ReadingRules)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Starting in an empty folder sets the defaults. The case's file is put in place after
        // that, so it is read by LoadSettings alone.
        ProgramRun run(folder.exePath());
        folder.write(QStringLiteral("Mosaiko.ini"), c.file);
        // Anything shown during start-up is dropped, so the checks see just the boxes of this
        // reading.
        run.scripted.messages.shown.clear();
        EXPECT_EQ(run.form.LoadSettings(), c.succeeds);
        c.check(run.form, run.ui, run.scripted.messages);
    }
}

TEST(SettingsFile, ReadingFailsAtOnceOnWhatIsNoReadableFile)
{
    TempFolder folder;
    ProgramRun run(folder.exePath());
    const QString ini = folder.file(QStringLiteral("Mosaiko.ini"));
    // In turn: no file at all, a folder, a named pipe without a writer and a link to /dev/zero.
    // Opening the pipe for reading would normally block, and the device never reaches an end, so a
    // reader that simply opens and reads would hang here.
    const std::function<void()> replacements[] = {
        [] {},
        [&] { QDir().mkdir(ini); },
        [&] { ASSERT_EQ(mkfifo(QFile::encodeName(ini).constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini)); },
    };
    for (const auto& replace : replacements) {
        // Whichever of the two calls fits the previous replacement removes it, and the other fails
        // without harm. For the link, the link itself goes and not its target.
        QFile::remove(ini);
        QDir().rmdir(ini);
        replace();
        // 2 is not the default, so a failed reading that reset the controls would be noticed.
        run.ui.chkBMPUse[0]->setValue(2);
        EXPECT_FALSE(run.form.LoadSettings());
        EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 2);
    }
}

TEST(SettingsFile, InstalledCopyKeepsItsFilesInTheUsersFolders)
{
    testsupport::UserFolders user;
    TempFolder folder;
    // The program's folder would lie below a plain file and can't be created, so the settings must
    // go to the user's configuration folder and the blank page to the runtime folder.
    const QString exe = testsupport::FolderBelowAFile(folder) + QStringLiteral("Mosaiko");
    const QString blankPage = user.runtime() + QStringLiteral("/Mosaiko/aboutblank.html");
    {
        ProgramRun run(exe);
        EXPECT_TRUE(run.scripted.messages.shown.empty());
        EXPECT_TRUE(QFile::exists(blankPage));
        run.ui.chkBMPUse[0]->setValue(1);
        run.exit();
        EXPECT_FALSE(QFile::exists(blankPage));
    }
    EXPECT_TRUE(QFile::exists(user.config() + QStringLiteral("/Mosaiko/Mosaiko.ini")));
    ProgramRun again(exe);
    EXPECT_TRUE(again.scripted.messages.shown.empty());
    EXPECT_EQ(again.ui.chkBMPUse[0]->Value(), 1);
    // The plain file in the way still has its one byte, so nothing tried to clear the path by
    // replacing it.
    EXPECT_EQ(folder.read(QStringLiteral("plain-file")), "x");
}

TEST(SettingsFile, UnwritableFolderAndConfigFolderWarnTwiceAndWriteNothingAtExit)
{
    testsupport::UserFolders user;
    TempFolder folder;
    // Now the fallback is blocked in the same way as the program's own folder, which leaves no
    // place for the settings.
    user.set("XDG_CONFIG_HOME", testsupport::FolderBelowAFile(folder) + QStringLiteral("config"));
    ProgramRun run(folder.file(QStringLiteral("plain-file/Mosaiko")));
    EXPECT_EQ(run.settingsMessages(),
              (QStringList{because(WriteError, FileOnThePath), because(SkipWarning, FileOnThePath)}));
    EXPECT_EQ(run.form.IniSkip(), 1);
    run.exit();
    // With IniSkip at 1 the exit doesn't try to write again, so the count stays at the two
    // warnings from start-up.
    EXPECT_EQ(run.settingsMessages().size(), 2);
    EXPECT_EQ(folder.read(QStringLiteral("plain-file")), "x");
}

TEST(SettingsFile, SettingsPathTakenByAFolderWarnsTwiceAndLeavesNoLitter)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Mosaiko.ini")));
    ProgramRun run(folder.exePath());
    const QString folderInThePlace = QStringLiteral("同じ名前のフォルダーがあります。");
    EXPECT_EQ(run.settingsMessages(),
              (QStringList{because(WriteError, folderInThePlace), because(SkipWarning, folderInThePlace)}));
    run.exit();
    EXPECT_EQ(run.settingsMessages().size(), 2);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Mosaiko.ini"))).isDir());
    // The pattern ends in a wildcard and the filter takes files alone, so it finds temporary files
    // named after the settings file but not the folder itself.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("Mosaiko.ini*")}, QDir::Files), QStringList());
}

TEST(SettingsFile, FailedWriteKeepsThePreviousFileWhole)
{
    TempFolder folder;
    ProgramRun run(folder.exePath());
    const QByteArray before = folder.read(QStringLiteral("Mosaiko.ini"));
    run.ui.chkBMPUse[0]->setValue(1);
    // A full disk: no file of this process may grow beyond 40 bytes.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process when a file passes its size limit. Ignored, it lets
    // the write fail with EFBIG, which the program can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = previous;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    tight.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    run.form.SaveSettings();
    // Both settings apply to the whole process, so they are restored before the first check that
    // might leave the test.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    // A file grown beyond its limit has no reason of its own: the system's number and text.
    const QStringList messages = run.settingsMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(because(WriteError, QStringLiteral("システムエラー %1 (").arg(EFBIG))))
        << messages[0].toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Mosaiko.ini")), before);
    // Lists hidden files too, so a half-written temporary file would show up beside the two
    // expected ones.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("aboutblank.html"), QStringLiteral("Mosaiko.ini")}));
    // One failed write must not stop later ones: with the limit gone, the same change now reaches
    // the file.
    run.form.SaveSettings();
    EXPECT_TRUE(FileLines(folder).contains(u"bmpuse1=1"));
}

// The settings file read at the start, then refused by its disk at the end of the run.
TEST(SettingsFile, RefusedWriteAtExitTellsTheSystemsReasonAndKeepsTheFile)
{
    // Both cases take the same path through the test. They differ in how the disk refuses and in
    // the reason the box must give.
    const struct {
        const char* name;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"full disk", false, "ディスクの空き容量が足りません。"},
        {"read-only file system", true, "読み取り専用のファイルシステムです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::UserFolders user;
        TempFolder folder;
        const QString settingsFolder = user.config() + QStringLiteral("/Mosaiko");
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        // Mounted over the folder the program will use for its settings. Declared after user and
        // folder, it is destroyed before them.
        testsupport::SmallMount disk(settingsFolder);
        if (!disk.mounted())
            GTEST_SKIP() << "no right to mount a file system here";
        const QByteArray stored = Lines({"bmpuse1=1"});
        {
            // The file has to be stored while the disk still takes it. The block closes it before
            // the disk is filled or made read-only.
            QFile ini(settingsFolder + QStringLiteral("/Mosaiko.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && ini.write(stored) == stored.size());
        }
        ASSERT_TRUE(c.readOnly ? disk.makeReadOnly() : disk.full());

        ProgramRun run(testsupport::FolderBelowAFile(folder) + QStringLiteral("Mosaiko"));
        // Start-up finds a readable file and shows no box although the disk already refuses
        // writes. The one message further down therefore belongs to the exit.
        EXPECT_TRUE(run.scripted.messages.shown.empty());
        EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 1);
        run.ui.chkBMPUse[1]->setValue(1);
        run.exit();

        EXPECT_EQ(run.settingsMessages(), QStringList{because(WriteError, QString::fromUtf8(c.reason))});
        QFile ini(settingsFolder + QStringLiteral("/Mosaiko.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        // The change to bmpuse2 is lost, but the old file must be intact down to the byte.
        EXPECT_EQ(ini.readAll(), stored);
    }
}

TEST(SettingsFile, ValuesBehindARefusedLineSurviveTheRewrite)
{
    TempFolder folder;
    folder.write(QStringLiteral("Mosaiko.ini"),
                 Lines({Banner, "window_x=1500", "window_y=750", "window_w=9000",
                        "window_h=6000", "window_mode=0", "logsave=1", "drivesd=40", "3dssdcard=0",
                        "sdpath=/media/sd/", "bmpuse1=1", "bmpuse2=9", "qrtext=a\tb",
                        Banner}));
    // Has to exist before the run, since the reading it listens for happens in the constructor.
    const testsupport::LogCapture log;
    ProgramRun run(folder.exePath());
    Form1& form = run.form;
    const testsupport::Controls& ui = run.ui;
    EXPECT_TRUE(run.scripted.messages.shown.empty());
    // The log names the refused line and its key, never a value.
    const QStringList logged = log.of("mosaiko.files");
    ASSERT_EQ(logged.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("line 8")) && logged[0].contains(QStringLiteral("drivesd")) &&
                !logged[0].contains(QStringLiteral("=40")))
        << logged[0].toStdString();
    EXPECT_EQ(form.Width(), 9000);
    // The refused value is replaced by the default 0, while the lines behind it are applied.
    // LoadSettings alone stops at such a line, as ReadCases shows.
    EXPECT_EQ(ui.driveSD->ListIndex(), 0);
    EXPECT_EQ(ui.chk3DSSD->Value(), 0);
    EXPECT_EQ(ui.txtSDPATH->text(), u"/media/sd/");
    EXPECT_EQ(ui.chkBMPUse[0]->Value(), 1);
    EXPECT_EQ(ui.chkBMPUse[1]->Value(), 0);  // 9 would stop the next reading again
    EXPECT_EQ(ui.txtQRText->Text(), u"a\r\nb");
    const QStringList lines = FileLines(folder);
    // The run hasn't ended yet, so the file was already rewritten during start-up, with acceptable
    // values in place of the two refused ones.
    EXPECT_EQ(lines.mid(7, 6), (QStringList{QStringLiteral("drivesd=0"), QStringLiteral("3dssdcard=0"),
                                            QStringLiteral("sdpath=/media/sd/"), QStringLiteral("bmpuse1=1"),
                                            QStringLiteral("bmpuse2=0"), QStringLiteral("qrtext=a\tb")}));
}

TEST(SettingsFile, LfOnlyFileIsReadLineByLineAndWrittenBackWithCrLf)
{
    TempFolder folder;
    // There is no CR anywhere in this file, and so LF ends its lines. ReadCases has the
    // counterpart: in a file with a CR LF, a lone LF is part of the line.
    folder.write(QStringLiteral("Mosaiko.ini"),
                 "window_w=9000\n3dssdcard=0\nsdpath=/media/カード/\nbmpuse1=1\nbmpuse2=2\nqrtext=一\t二\n");
    {
        ProgramRun run(folder.exePath());
        EXPECT_TRUE(run.scripted.messages.shown.empty());
        EXPECT_EQ(run.form.Width(), 9000);
        EXPECT_EQ(run.ui.chk3DSSD->Value(), 0);
        EXPECT_EQ(run.ui.txtSDPATH->text(), u"/media/カード/");
        EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 1);
        EXPECT_EQ(run.ui.chkBMPUse[1]->Value(), 2);
        EXPECT_EQ(run.ui.txtQRText->Text(), u"一\r\n二");
        run.exit();
    }
    const QStringList lines = FileLines(folder);
    // Fourteen lines and the empty item behind the last CR LF: the rewrite adds the banners and
    // the keys that the file lacked.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[3], u"window_w=9000");
    EXPECT_EQ(lines.mid(8, 5), (QStringList{QStringLiteral("3dssdcard=0"), QStringLiteral("sdpath=/media/カード/"),
                                            QStringLiteral("bmpuse1=1"), QStringLiteral("bmpuse2=2"),
                                            QStringLiteral("qrtext=一\t二")}));
}

// A read error in the middle of an existing file (the kernel's own: a process's memory
// read at address 0): one warning, nothing written at start-up or at exit.
TEST(SettingsFile, FileThatCannotBeReadIsNeverWritten)
{
    TempFolder folder;
    const QString ini = folder.file(QStringLiteral("Mosaiko.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), ini));
    const testsupport::LogCapture log;
    ProgramRun run(folder.exePath());
    const QString logged = log.of("mosaiko.files").join(u'\n');
    // The log gives the path and the system's own text for EIO, while the box below gives the
    // translated reason.
    EXPECT_TRUE(logged.contains(ini) && logged.contains(SystemErrorText(EIO))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(run.settingsMessages(),
              QStringList{because(SkipWarning, QStringLiteral("入出力エラーが発生しました。"))});
    EXPECT_EQ(run.form.IniSkip(), 1);
    EXPECT_EQ(run.form.LastResult(), 0);
    // A change that an ordinary exit would save. Here it must be dropped, because writing would
    // destroy settings that merely could not be read.
    run.ui.chkBMPUse[0]->setValue(1);
    run.exit();
    EXPECT_EQ(run.scripted.messages.shown.size(), 1u);
    // Still the same link. Writing a new file and renaming it over this name would have replaced
    // the link with a plain file.
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), u"/proc/self/mem");
}

namespace {

// A file of exactly size bytes: its lines, then a comment that fills it up.
QByteArray FileOfSize(const QByteArray& lines, qint64 size)
{
    // size must exceed that of lines by at least 1, for the semicolon. With 11 bytes of lines and
    // a size of 100, the semicolon is followed by 88 filler bytes.
    return lines + ';' + QByteArray(size - lines.size() - 1, 'x');
}

}

TEST(SettingsFile, FileTooLargeToBeOneWrittenHereIsNeitherReadNorWritten)
{
    TempFolder folder;
    const QString ini = folder.file(QStringLiteral("Mosaiko.ini"));
    // Exactly the limit is still accepted, so the test meets the boundary from both sides, one
    // byte apart.
    folder.write(QStringLiteral("Mosaiko.ini"), FileOfSize("bmpuse1=1\r\n", settings::MaxFileBytes));
    {
        ProgramRun run(folder.exePath());
        EXPECT_TRUE(run.scripted.messages.shown.empty());
        EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 1);
    }
    const QByteArray oneByteMore = FileOfSize("bmpuse1=1\r\n", settings::MaxFileBytes + 1);
    folder.write(QStringLiteral("Mosaiko.ini"), oneByteMore);
    {
        ProgramRun run(folder.exePath());
        ASSERT_EQ(run.scripted.messages.shown.size(), 1u);
        EXPECT_EQ(run.scripted.messages.shown[0].title, TooLargeTitle);
        EXPECT_EQ(run.scripted.messages.shown[0].style, forms::vbExclamation);
        // bmpuse1=1 is the first line of the file, so the default 0 shows that not even the
        // beginning was used.
        EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 0);
        EXPECT_EQ(run.form.IniSkip(), 1);
        run.ui.chkBMPUse[1]->setValue(1);
        run.exit();
        // The exit adds no second box, and the comparison below shows that the edit was not
        // written.
        EXPECT_EQ(run.scripted.messages.shown.size(), 1u);
    }
    EXPECT_EQ(folder.read(QStringLiteral("Mosaiko.ini")), oneByteMore);
}

TEST(SettingsFile, TenGigabyteSparseFileIsLeftAsItIs)
{
    TempFolder folder;
    const QString ini = folder.file(QStringLiteral("Mosaiko.ini"));
    // The cast comes before the shift because 10 << 30 is 10737418240 and doesn't fit in a 32-bit
    // int.
    constexpr qint64 size = qint64(10) << 30;
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file without writing data leaves a hole, so on a file system with sparse
        // files it takes up next to no space.
        ASSERT_TRUE(file.resize(size));
    }
    const QDateTime modified = QFileInfo(ini).lastModified();
    ProgramRun run(folder.exePath());
    ASSERT_EQ(run.scripted.messages.shown.size(), 1u);
    EXPECT_EQ(run.scripted.messages.shown[0].title, TooLargeTitle);
    run.ui.txtQRText->setText(QStringLiteral("edited"));
    run.exit();
    const QFileInfo after(ini);
    EXPECT_EQ(after.size(), size);
    // The size alone would miss a rewrite with the same length, so the time of the last change is
    // compared as well.
    EXPECT_EQ(after.lastModified(), modified);
}
