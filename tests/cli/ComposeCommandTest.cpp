#include "app/Form1.h"
#include "core/common/Constants.h"
#include "forms/MessageBoxes.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/SmallMount.h"
#include "tests/support/StoppableMount.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using testsupport::TempFolder;

namespace {

const QString Memo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");
const QString QrWarning = QStringLiteral("「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。");
const QString PagesWarning = QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目にエラーがあるようです。");
const QString FolderWarning =
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像が存在するパスの指定」の項目にエラーがあるようです。");
const QString NoPageError = QStringLiteral(
    "Mosaiko compose: 合成に使うギルドカード画像が選ばれていません。--pages 1,2 などで選んでください。\n"
    "使い方は Mosaiko compose --help で表示されます。\n");

// The exit statuses as the README and --help give them.
constexpr int Composed = 0;
constexpr int UsageError = 2;
constexpr int CardMissing = 3;
constexpr int WriteFailed = 4;

struct Outcome {
    int status = -1;
    QByteArray out;
    QString err;
};

const QString NoFileReason = QStringLiteral("理由: ファイルまたはフォルダーが見つかりません。");
const QString NotAFileReason = QStringLiteral("理由: 同じ名前で、ファイルではないもの(デバイス、FIFOなど)があります。");

// The memo file's cap in bytes, as --help gives it.
constexpr qsizetype MemoCap = 1 << 20;

// Runs the real program's command line in a folder of its own.
Outcome Compose(const QStringList& args, const QString& workingFolder, const QString& program = MOSAIKO_BINARY,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start(program, QStringList{QStringLiteral("compose")} + args);
    Outcome run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The program laid out below prefix as an installed copy (its read-me beside its shared
// files): such a copy keeps its settings in the user's config folder. Its path, or "" when
// it cannot be laid out.
QString InstalledCopy(const TempFolder& prefix)
{
    const QString binary = prefix.file(QStringLiteral("bin/Mosaiko"));
    if (!QDir().mkpath(prefix.file(QStringLiteral("bin"))) || !QDir().mkpath(prefix.file(QStringLiteral("share/mosaiko"))))
        return {};
    prefix.write(QStringLiteral("share/mosaiko/ReadMe.txt"), "help");
    return QFile::copy(MOSAIKO_BINARY, binary) ? binary : QString();
}

class ComposeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::SaveBmp(testsupport::PatternImage(400, 240, 1), cards.file(Constants::CardPage1File));
        testsupport::SaveBmp(testsupport::PatternImage(400, 240, 2), cards.file(Constants::CardPage2File));
        testsupport::SaveBmp(testsupport::PatternImage(267, 267, 3), cards.file(Constants::CardQrFile));
    }

    // The card with every choice on the command line, into a file of the output folder.
    Outcome composeInto(const QString& name, QStringList more = {})
    {
        return Compose(QStringList{QStringLiteral("--folder"), cards.path(), QStringLiteral("--pages"),
                                   QStringLiteral("1,2"), QStringLiteral("--memo"), Memo, QStringLiteral("-o"), name} +
                           more,
                       out.path());
    }

    QStringList written() const { return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The command and then the window (whose start-up may write the settings file afresh)
    // beside binary take the same choices: the window's ticks and memo, and the command's
    // card or its refusal when no page is chosen. The window's boxes are left in scripted.
    void expectComposeAgreesWithTheWindow(const QString& binary, core::PageChoice pages, const QString& memo,
                                          testsupport::ScriptedPlatform& scripted)
    {
        const Outcome run = Compose({QStringLiteral("-o"), QStringLiteral("card.png")}, out.path(), binary);
        Form1 form(scripted.platform, binary);
        const testsupport::Controls ui(form);
        form.Form_Load();
        EXPECT_EQ(ui.chkBMPUse[0]->Value(), pages.page1);
        EXPECT_EQ(ui.chkBMPUse[1]->Value(), pages.page2);
        EXPECT_EQ(ui.txtQRText->Text(), memo);
        if (pages.page1 == 0 && pages.page2 == 0) {
            EXPECT_EQ(run.status, UsageError);
            EXPECT_EQ(run.err, NoPageError);
            EXPECT_EQ(written(), QStringList());
            return;
        }
        ASSERT_EQ(run.status, Composed) << run.err.toStdString();
        EXPECT_EQ(QImage(out.file(QStringLiteral("card.png"))).convertToFormat(QImage::Format_RGB32),
                  form.ComposedCard().convertToFormat(QImage::Format_RGB32));
        ASSERT_TRUE(QFile::remove(out.file(QStringLiteral("card.png"))));
    }

    TempFolder cards;
    TempFolder out;
};

}

TEST_F(ComposeCommand, HelpIsInJapaneseAndNamesEveryOption)
{
    const Outcome run = Compose({QStringLiteral("--help")}, out.path());
    EXPECT_EQ(run.status, Composed);
    const QString help = QString::fromUtf8(run.out);
    EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: Mosaiko compose")));
    for (const char* option : {"--folder", "--pages", "--memo", "--memo-file", "-o"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.contains(QStringLiteral("1 MiB(%1バイト)まで").arg(MemoCap))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("終了コード: 0 保存した、2 オプションの誤り、3 ギルドカード画像がない、4 保存に失敗した")))
        << help.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(ComposeCommand, UsageErrorsWriteNothing)
{
    const QList<QStringList> cases{
        {QStringLiteral("--pages"), QStringLiteral("3")},
        {QStringLiteral("--pages"), QStringLiteral("2,1,1")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("-o"), QStringLiteral("card.jpg")},
        {QStringLiteral("--memo")},
        {QStringLiteral("--memo-file"), QStringLiteral("no-such-memo.txt")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = Compose(QStringList{QStringLiteral("--folder"), cards.path()} + args, out.path());
        EXPECT_EQ(run.status, UsageError);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Mosaiko compose --help"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(written(), QStringList());
    }
}

TEST_F(ComposeCommand, AMemoFileMustBeUtf8)
{
    for (const QByteArray& bytes : {QByteArray("caf\xe9 au lait"), QByteArray("caf\xe9")}) {
        out.write(QStringLiteral("latin1.txt"), bytes);
        EXPECT_EQ(composeInto(QStringLiteral("card.png"), {QStringLiteral("--memo-file"), out.file(QStringLiteral("latin1.txt"))}).status,
                  UsageError);
        EXPECT_FALSE(out.exists(QStringLiteral("card.png")));
    }

    out.write(QStringLiteral("memo.txt"), QStringLiteral("\uFEFF") .toUtf8() + Memo.toUtf8());
    const Outcome fromFile = composeInto(QStringLiteral("file.png"), {QStringLiteral("--memo-file"), out.file(QStringLiteral("memo.txt"))});
    ASSERT_EQ(fromFile.status, Composed) << fromFile.err.toStdString();
    ASSERT_EQ(composeInto(QStringLiteral("text.png")).status, Composed);
    EXPECT_EQ(out.read(QStringLiteral("file.png")), out.read(QStringLiteral("text.png")));
}

TEST_F(ComposeCommand, AMemoFileThatCannotBeReadIsNamedWithWhatIsWrong)
{
    const QString missing = out.file(QStringLiteral("no-such-memo.txt"));
    const struct {
        QString path;
        QString problem;
    } cases[] = {{missing, QStringLiteral("メモのファイルが見つかりません: ") + missing},
                 {cards.path(), QStringLiteral("メモのファイルを開けません: ") + cards.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Outcome run = composeInto(QStringLiteral("card.png"), {QStringLiteral("--memo-file"), c.path});
        EXPECT_EQ(run.status, UsageError);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Mosaiko compose: ") + c.problem + QLatin1Char('\n'))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("UTF-8")));
        EXPECT_EQ(written(), QStringList());
    }
}

TEST_F(ComposeCommand, AMissingCardFileGivesTheWindowsWarningAndWritesNothing)
{
    struct Case {
        QString removed;  // a card file, or "" for the whole folder
        QString warning;
        int status;
        QStringList pages;
    };
    const QString p12 = QStringLiteral("1,2");
    for (const Case& c : {Case{Constants::CardQrFile, QrWarning, CardMissing, {p12}},
                          Case{Constants::CardPage2File, PagesWarning, CardMissing, {QStringLiteral("1")}},
                          Case{QString(), FolderWarning, CardMissing, {p12}}}) {
        SCOPED_TRACE(c.removed.toStdString());
        TempFolder folder;
        for (const QString& name : {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile})
            QFile::copy(cards.file(name), folder.file(name));
        const QString source = c.removed.isEmpty() ? folder.file(QStringLiteral("gone")) : folder.path();
        QFile::remove(folder.file(c.removed));
        const Outcome run = Compose({QStringLiteral("--folder"), source, QStringLiteral("--pages"), c.pages.first(),
                                 QStringLiteral("--memo"), Memo, QStringLiteral("-o"), QStringLiteral("card.png")},
                                out.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.warning + QLatin1Char('\n'));
        EXPECT_EQ(written(), QStringList());
    }
}

TEST_F(ComposeCommand, AFailedWriteLeavesNoFileAndKeepsAnOldOne)
{
    for (const QString& name : {QStringLiteral("missing/card.png"), QStringLiteral("missing/card.bmp")}) {
        const Outcome run = composeInto(name);
        EXPECT_EQ(run.status, WriteFailed);
        const QString error = name.endsWith(QLatin1String(".png")) ? QStringLiteral("PNGの変換に失敗しました。")
                                                                  : QStringLiteral("BMPの保存に失敗しました。");
        EXPECT_EQ(run.err, error + QLatin1Char('\n') + name + QLatin1Char('\n') + NoFileReason + QLatin1Char('\n'));
    }
    EXPECT_EQ(written(), QStringList());

    // A folder in the target's place cannot be replaced; it stays as it was, with nothing beside it.
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("taken.png")));
    const Outcome taken = composeInto(QStringLiteral("taken.png"));
    EXPECT_EQ(taken.status, WriteFailed);
    EXPECT_TRUE(taken.err.endsWith(QStringLiteral("\n理由: 同じ名前のフォルダーがあります。\n"))) << taken.err.toStdString();
    EXPECT_EQ(written(), QStringList{QStringLiteral("taken.png")});
    EXPECT_TRUE(QFileInfo(out.file(QStringLiteral("taken.png"))).isDir());
}

// A device or a FIFO named as the card, or reached through the user's link, stays what it
// is: the write is refused with its reason, and nothing opens the FIFO and waits for a reader.
TEST_F(ComposeCommand, ADeviceOrAFifoInTheTargetsPlaceIsLeftAsItIs)
{
    TempFolder specials;
    const QString device = specials.file(QStringLiteral("null.png"));
    const QString fifo = specials.file(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    QStringList targets{fifo};
    if (haveDevice)
        targets << device;
    for (const QString& special : targets) {
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(special).constData(), &before), 0);
        const QString link = out.file(QFileInfo(special).completeBaseName() + QStringLiteral("-link.png"));
        ASSERT_TRUE(QFile::link(special, link));
        for (const QString& target : {special, link}) {
            SCOPED_TRACE(target.toStdString());
            const Outcome run = composeInto(target);
            EXPECT_EQ(run.status, WriteFailed);
            EXPECT_EQ(run.err.toStdString(), (QStringLiteral("PNGの変換に失敗しました。\n") + target + QLatin1Char('\n') +
                                              NotAFileReason + QLatin1Char('\n'))
                                                 .toStdString());
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(special).constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
    }
    EXPECT_EQ(QDir(specials.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              targets.size());
    if (!haveDevice)
        GTEST_SKIP() << "mknod is refused here: only the FIFO was tried";
}

// A memo file is read only up to one byte past its cap: a file that never ends is refused at
// once, not read until memory runs out.
TEST_F(ComposeCommand, AMemoFileBeyondTheCapIsRefused)
{
    // Lines as long as the card shows, so that the memo at the cap composes in a moment.
    const QByteArray line = QStringLiteral("メモの行\n").toUtf8();
    QByteArray atCap;
    while (atCap.size() + line.size() <= MemoCap)
        atCap += line;
    atCap += QByteArray(MemoCap - atCap.size() - 1, 'a') + '\n';
    out.write(QStringLiteral("cap.txt"), atCap);
    out.write(QStringLiteral("over.txt"), atCap + '\n');
    const struct {
        QString file;
        int status;
    } cases[] = {{out.file(QStringLiteral("cap.txt")), Composed},
                 {out.file(QStringLiteral("over.txt")), UsageError},
                 {QStringLiteral("/dev/zero"), UsageError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(out.file(QStringLiteral("card.png")));
        const Outcome run = composeInto(QStringLiteral("card.png"), {QStringLiteral("--memo-file"), c.file});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_EQ(out.exists(QStringLiteral("card.png")), c.status == Composed);
        if (c.status == UsageError)
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("Mosaiko compose: メモのファイルが大きすぎます。1 MiB(%1バイト)までです: ")
                                               .arg(MemoCap) +
                                           c.file))
                << run.err.toStdString();
    }
}

TEST_F(ComposeCommand, ADashWritesThePngToStandardOutput)
{
    const Outcome toFile = composeInto(QStringLiteral("card.png"));
    ASSERT_EQ(toFile.status, Composed) << toFile.err.toStdString();
    const Outcome toStdout = composeInto(QStringLiteral("-"));
    ASSERT_EQ(toStdout.status, Composed);
    EXPECT_TRUE(toStdout.out.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(toStdout.out, out.read(QStringLiteral("card.png")));
    EXPECT_TRUE(toStdout.err.isEmpty());
    EXPECT_EQ(written(), QStringList{QStringLiteral("card.png")});
}

// The window saves its card with the user's choices, which it keeps in its settings file;
// the command line gives the same file byte for byte, from the same settings when no option
// is given. The program is a copy in a folder of its own, so that it keeps its settings there.
TEST_F(ComposeCommand, GivesTheWindowsSavedFilesByteForByte)
{
    TempFolder program;
    const QString binary = program.file(QStringLiteral("Mosaiko"));
    ASSERT_TRUE(QFile::copy(MOSAIKO_BINARY, binary));
    testsupport::ScriptedPlatform scripted;
    {
        Form1 form(scripted.platform, binary);
        const testsupport::Controls ui(form);
        form.Form_Load();
        ui.chk3DSSD->setValue(0);
        form.Choices().setFolder(cards.path() + QLatin1Char('/'));
        ui.chkBMPUse[0]->setValue(1);
        ui.chkBMPUse[1]->setValue(1);
        ui.txtQRText->setText(Memo);
        form.RefreshPreview();
        form.SaveSettings();
        scripted.saveDialog.answers = {out.file(QStringLiteral("window.png"))};
        form.MENU_FILE_SAVEAS_Click();
        scripted.saveDialog.answers = {out.file(QStringLiteral("window.bmp"))};
        scripted.messages.answers = {forms::vbYes};
        form.MENU_FILE_SAVEAS_Click();
    }
    ASSERT_TRUE(out.exists(QStringLiteral("window.png")));
    ASSERT_TRUE(out.exists(QStringLiteral("window.bmp")));

    const Outcome fromSettings = Compose({}, out.path(), binary);
    ASSERT_EQ(fromSettings.status, Composed) << fromSettings.err.toStdString();
    EXPECT_EQ(out.read(QStringLiteral("SQ4GCARD.png")), out.read(QStringLiteral("window.png")));

    ASSERT_EQ(composeInto(QStringLiteral("options.png")).status, Composed);
    EXPECT_EQ(out.read(QStringLiteral("options.png")), out.read(QStringLiteral("window.png")));
    ASSERT_EQ(composeInto(QStringLiteral("options.bmp")).status, Composed);
    EXPECT_EQ(out.read(QStringLiteral("options.bmp")), out.read(QStringLiteral("window.bmp")));
}

// The command line reads the window's settings file by the window's own rules: it composes
// the page choice and the memo that the window shows after its start-up, whatever the lines
// refused, skipped or missing.
TEST_F(ComposeCommand, ReadsTheSettingsFileAsTheWindowDoes)
{
    const QByteArray folderLines = "3dssdcard=0\r\nsdpath=" + cards.path().toUtf8() + "/\r\n";
    const QString ab = QStringLiteral("a\r\nb");
    const struct {
        const char* name;
        QByteArray lines;
        core::PageChoice pages;
        QString memo;
    } cases[] = {
        {"a drive outside the list before a page", "drivesd=40\r\nbmpuse1=1\r\nqrtext=a\tb\r\n", {1, 0}, ab},
        {"an emptied memo", "bmpuse1=1\r\nbmpuse2=1\r\nqrtext=\r\n", {1, 1}, Memo},
        {"no memo line", "bmpuse2=1\r\n", {0, 1}, Memo},
        {"a malformed line", "window_w\r\nbmpuse1=1\r\nqrtext=a\tb\r\n", {1, 0}, ab},
        {"a check value out of range", "bmpuse1=1\r\nbmpuse2=3\r\nqrtext=a\tb\r\n", {1, 0}, ab},
        {"a refused value leaves no page chosen", "bmpuse1=-1\r\nbmpuse2=0\r\n", {0, 0}, Memo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder program;
        const QString binary = program.file(QStringLiteral("Mosaiko"));
        ASSERT_TRUE(QFile::copy(MOSAIKO_BINARY, binary));
        program.write(QStringLiteral("Mosaiko.ini"), folderLines + c.lines);
        testsupport::ScriptedPlatform scripted;
        expectComposeAgreesWithTheWindow(binary, c.pages, c.memo, scripted);
    }
}

// After a refused line the window writes the file afresh and reads it again. Where that write
// fails (the settings folder on a read-only file system, which stops root too), the window
// keeps the lines before the refused one, and the command line composes just those.
TEST_F(ComposeCommand, DropsTheRefusedLineOnlyWhereTheWindowCanWriteTheFile)
{
    if (const QString refused = testsupport::EnterPrivateMountNamespace(); !refused.isEmpty())
        GTEST_SKIP() << refused.toStdString();
    const QByteArray folderLines = "3dssdcard=0\r\nsdpath=" + cards.path().toUtf8() + "/\r\n";
    const QByteArray pageBeforeRefused = "bmpuse2=1\r\ndrivesd=40\r\nbmpuse1=1\r\nqrtext=a\tb\r\n";
    const struct {
        const char* name;
        QByteArray lines;
        bool readOnly;
        core::PageChoice pages;
        QString memo;
    } cases[] = {
        {"writable: the lines behind the refused one are taken", pageBeforeRefused, false, {1, 1}, QStringLiteral("a\r\nb")},
        {"read-only: only the lines before it", pageBeforeRefused, true, {0, 1}, Memo},
        {"read-only: no page chosen before it", "drivesd=40\r\nbmpuse1=1\r\n", true, {0, 0}, Memo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::UserFolders user;
        TempFolder prefix;
        const QString binary = InstalledCopy(prefix);
        ASSERT_FALSE(binary.isEmpty());
        const QString settingsFolder = user.config() + QStringLiteral("/Mosaiko");
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        std::optional<testsupport::SmallMount> disk;
        if (c.readOnly) {
            disk.emplace(settingsFolder);
            if (!disk->mounted())
                GTEST_SKIP() << "no right to mount a file system here";
        }
        const QString ini = settingsFolder + QStringLiteral("/Mosaiko.ini");
        {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(folderLines + c.lines) > 0);
        }
        ASSERT_TRUE(!disk || disk->makeReadOnly());

        testsupport::ScriptedPlatform scripted;
        expectComposeAgreesWithTheWindow(binary, c.pages, c.memo, scripted);
        // The failed write and the reading stopped again give one box each.
        EXPECT_EQ(scripted.messages.shown.size(), c.readOnly ? 2U : 0U);
    }
}

// An installed copy reads its settings from the user's folders and looks for the session's
// runtime folder; without one (a root shell, "su -") standard error still holds the
// command's own messages alone.
TEST_F(ComposeCommand, WithoutARuntimeFolderAnInstalledCopySaysNothingInEnglish)
{
    TempFolder prefix;
    TempFolder home;
    TempFolder tmp;
    const QString binary = InstalledCopy(prefix);
    ASSERT_FALSE(binary.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "QT_LOGGING_RULES"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), tmp.path());  // where Qt makes a runtime folder of its own

    const Outcome run = Compose({QStringLiteral("--folder"), cards.path(), QStringLiteral("--pages"), QStringLiteral("1,2"),
                                 QStringLiteral("-o"), QStringLiteral("card.png")},
                                out.path(), binary, environment);
    EXPECT_EQ(run.status, Composed);
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(out.exists(QStringLiteral("card.png")));
}

TEST_F(ComposeCommand, NoPageChosenInTheSettingsIsAUsageError)
{
    TempFolder program;
    const QString binary = program.file(QStringLiteral("Mosaiko"));
    ASSERT_TRUE(QFile::copy(MOSAIKO_BINARY, binary));
    const Outcome run = Compose({QStringLiteral("--folder"), cards.path()}, out.path(), binary);
    EXPECT_EQ(run.status, UsageError);
    EXPECT_EQ(run.err, NoPageError);
    EXPECT_EQ(written(), QStringList());
}

// The program alone, without the window's library beside it (the copies above compose that
// way too): the command line maps no Qt Widgets, and the window ends at once with the reason.
TEST_F(ComposeCommand, TheProgramAloneLoadsNoWidgetsAndRefusesTheWindowClearly)
{
    TempFolder program;
    const QString binary = program.file(QStringLiteral("Mosaiko"));
    ASSERT_TRUE(QFile::copy(MOSAIKO_BINARY, binary));

    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(binary, {QStringLiteral("compose")});
    ASSERT_TRUE(loader.waitForFinished(60000));
    const QByteArray libraries = loader.readAllStandardOutput();
    EXPECT_TRUE(libraries.contains("libQt6Gui.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt6Widgets.so")) << libraries.toStdString();

    QProcess window;
    window.start(binary, QStringList());
    ASSERT_TRUE(window.waitForFinished(60000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 1);
    const QString error = QString::fromUtf8(window.readAllStandardError());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Mosaiko: ウィンドウのライブラリを読み込めません: ")) &&
                error.contains(QStringLiteral("libmosaiko-window.so")))
        << error.toStdString();
}
