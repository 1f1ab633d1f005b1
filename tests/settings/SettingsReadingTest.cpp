/*
 * Checks how the settings file is decoded and how much work reading it may cause. The encoding
 * tests put raw bytes into Mosaiko.ini, run the program over them and compare both the controls
 * and the bytes written at exit. The cost tests start the program first and call LoadSettings on a
 * large file afterwards, so that start-up doesn't blur the result.
 */
#include "app/Form1.h"
#include "core/settings/SettingsFile.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QSignalSpy>
#include <QStringEncoder>
#include <gtest/gtest.h>

using testsupport::LoadedForm;
using testsupport::TempFolder;

namespace {

const QString Ini = QStringLiteral("Mosaiko.ini");

// The encoder's error flag shows a character that code page 932 lacks. Without this check a
// replacement would slip into the test data unnoticed.
QByteArray ShiftJis(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// The line of the written file that begins with key, without its CR LF.
QByteArray WrittenLine(const TempFolder& folder, const QByteArray& key)
{
    // Splitting at LF leaves the CR at the end of the piece, and chopped(1) removes it. A missing
    // key gives an empty array, which equals none of the expected lines.
    for (const QByteArray& line : folder.read(Ini).split('\n')) {
        if (line.startsWith(key))
            return line.chopped(1);
    }
    return {};
}

// Calls the timer's handler directly instead of waiting for the event loop, so the settings are on
// disk when this returns.
void Exit(LoadedForm& run)
{
    run.form.MENU_FILE_END_Click();
    run.form.Form1_TimerENDFLAG_Timer();
}

}

TEST(SettingsEncoding, ShiftJisLinesReadBackAsWrittenOnAJapaneseSystem)
{
    TempFolder folder;
    // The NEC and IBM extensions of code page 932 (①, ⅰ, 纊) and "～" are in real files.
    // A line written here in UTF-8 may stand beside them.
    const QString memo = QStringLiteral("ギルド①\r\nⅰ纊～\\");
    folder.write(Ini, ShiftJis(QStringLiteral("3dssdcard=0\r\nqrtext=ギルド①\tⅰ纊～\\\r\n")) +
                          QStringLiteral("sdpath=/media/カード/\r\n").toUtf8());
    LoadedForm run(folder.exePath());
    EXPECT_EQ(run.ui.txtSDPATH->text(), QStringLiteral("/media/カード/"));
    EXPECT_EQ(run.ui.txtQRText->Text(), memo);
    Exit(run);
    // A line read as Shift-JIS is written back as UTF-8, and the CR LF of the memo is a tab again.
    EXPECT_EQ(WrittenLine(folder, "qrtext="), QStringLiteral("qrtext=ギルド①\tⅰ纊～\\").toUtf8());
    EXPECT_EQ(WrittenLine(folder, "sdpath="), QStringLiteral("sdpath=/media/カード/").toUtf8());
}

TEST(SettingsEncoding, TextThatIsNoTextIsWrittenBackAsItStoodUntilChanged)
{
    // 0xFF and 0x80 are text in neither encoding; the rest of the file is Shift-JIS.
    const QByteArray memo = ShiftJis(QStringLiteral("メモ")) + "\xff\x80" + "end";
    // The path holds a stray byte too, so two damaged values can be followed separately: the
    // second run edits the memo and must leave the bytes of the path alone.
    const QByteArray file = "3dssdcard=0\r\nsdpath=/media/\xff/\r\nqrtext=" + memo + "\r\n";
    TempFolder folder;
    folder.write(Ini, file);
    {
        LoadedForm run(folder.exePath());
        const QString shown = run.ui.txtQRText->Text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("メモ"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
        Exit(run);
    }
    EXPECT_EQ(WrittenLine(folder, "qrtext="), "qrtext=" + memo);
    EXPECT_EQ(WrittenLine(folder, "sdpath="), QByteArray("sdpath=/media/\xff/"));
    {
        LoadedForm run(folder.exePath());
        run.ui.txtQRText->setText(QStringLiteral("新しいメモ"));
        Exit(run);
    }
    EXPECT_EQ(WrittenLine(folder, "qrtext="), QStringLiteral("qrtext=新しいメモ").toUtf8());
    EXPECT_EQ(WrittenLine(folder, "sdpath="), QByteArray("sdpath=/media/\xff/"));
}

TEST(SettingsReadingCost, EveryLineChangingAControlStillGivesOneRefresh)
{
    TempFolder folder;
    QByteArray file;
    // The value flips with each line and the last i, 89999, is odd, so the file ends on 1.
    for (int i = 0; i < 90000; ++i)
        file += i % 2 ? "bmpuse1=1\r\n" : "bmpuse1=0\r\n";
    LoadedForm run(folder.exePath());
    folder.write(Ini, file);
    QSignalSpy refreshes(&run.form, &Form1::PreviewRefreshed);
    ASSERT_TRUE(run.form.LoadSettings());
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(run.ui.chkBMPUse[0]->Value(), 1);
}

TEST(SettingsReadingCost, AHugeValueIsCutAtAWholeCharacterAndStillReadsAsUtf8)
{
    TempFolder folder;
    // Six hundred kilobytes of a three-byte character: cut inside one of them.
    QByteArray file = "qrtext=" + QStringLiteral("あ").toUtf8().repeated(200000) + "\r\nbmpuse2=1\r\n";
    LoadedForm run(folder.exePath());
    folder.write(Ini, file);
    ASSERT_TRUE(run.form.LoadSettings());
    const QString memo = run.ui.txtQRText->Text();
    // The limit covers the whole line, so the 7 bytes of "qrtext=" come off first. The division by
    // 3 drops a character that was cut in two.
    EXPECT_EQ(memo.size(), (settings::MaxLineBytes - 7) / 3);
    EXPECT_EQ(memo, QString(memo.size(), QChar(u'あ')));
    // The rest of the overlong line is skipped, not the rest of the file.
    EXPECT_EQ(run.ui.chkBMPUse[1]->Value(), 1);
}
