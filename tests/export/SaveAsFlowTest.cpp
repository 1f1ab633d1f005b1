/*
 * Runs the save command of Form1 from start to finish against a scripted platform. The fixture
 * writes card bitmaps, the window composes them into a preview, and a test queues names for the
 * save dialog and answers for the message boxes before it calls MENU_FILE_SAVEAS_Click. That one
 * call goes through validation, dialog, questions, writing and any reopening of the dialog, so the
 * queues must be filled beforehand. Afterwards the tests compare the recorded prompts and dialog
 * requests, the remembered folder, and the files on disk with the preview. An empty name from the
 * dialog ends the command, which is how a test with few queued names still finishes.
 */
#include "app/Form1.h"
#include "core/common/Constants.h"
#include "core/common/ViewState.h"
#include "export/DibImages.h"
#include "forms/MousePointer.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/SmallMount.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"
#include "tests/support/Version.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalBlocker>
#include <gtest/gtest.h>

using forms::vbCancel;
using forms::vbNo;
using forms::vbYes;
using testsupport::PatternImage;
using testsupport::SaveBmp;
using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

// Prompts are compared as whole strings, so the kind and number of line breaks count as much as
// the words.
const QString CRLF = QStringLiteral("\r\n");
const QString DialogTitle = QStringLiteral("プレビューのギルドカード画像に名前を付けて保存 - ") + testsupport::ExpectedVersionTag();
const QString PngFailed = QStringLiteral("PNGの変換に失敗しました。");
const QString BmpFailed = QStringLiteral("BMPの保存に失敗しました。");
const QString Saved = QStringLiteral("保存しました。");
const QString BmpQuestion = QStringLiteral("BMPとして保存しますか？");

// The target stands below an empty line: the text, two CRLFs, then the path.
QString withTarget(const QString& text, const QString& target)
{
    return text + CRLF + CRLF + target;
}

// The system's reasons, on the line below the target.
const QString NoSpace = QStringLiteral("理由: ディスクの空き容量が足りません。");
// The refusing-disk tests choose between this reason and NoSpace by the readOnly flag of their
// case.
const QString ReadOnlyFileSystem = QStringLiteral("理由: 読み取り専用のファイルシステムです。");
const QString NameTooLong = QStringLiteral("理由: ファイル名またはパスが長すぎます。");
const QString FolderInThePlace = QStringLiteral("理由: 同じ名前のフォルダーがあります。");
const QString FileOnThePath = QStringLiteral("理由: パスの途中にフォルダーでないものがあります。");

// Only one CRLF stands before the reason, so such a prompt has four lines: text, empty line,
// target, reason.
QString failure(const QString& text, const QString& target, const QString& reason)
{
    return withTarget(text, target) + CRLF + reason;
}

// Here the target comes first and the question follows it, the reverse of withTarget.
QString overwriteQuestion(const QString& target)
{
    return target + CRLF + CRLF + QStringLiteral("は既に存在します。") + CRLF + QStringLiteral("上書きしてもいいですか？");
}

QImage readImage(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The main window of a program living in a temporary application folder, reading its card
// files from a folder of their own, with both pages chosen: the card it composes is what
// saving writes out.
class SaveAs : public ::testing::Test {
protected:
    SaveAs() : form(scripted.platform, app.exePath())
    {
        writeCards(PatternImage(400, 240, 1), PatternImage(400, 240, 2), PatternImage(267, 267, 3));
        showCards(form, 1, 1);
        form.RefreshPreview();
        // The parts are stacked: two pages of 240 and the QR image of 267 make 240 + 240 + 267 =
        // 747 rows, at the page width of 400.
        EXPECT_EQ(form.ComposedCard().size(), QSize(400, 747));
    }
    // The body runs before the members are destroyed, so the count has to be back at 0 while the
    // window still exists, not merely after it has gone.
    ~SaveAs() override { EXPECT_EQ(modImgCtl::HeldDibCount(), 0); }
    // Calling this again replaces the files under the same names. The window shows the new
    // pictures only after another RefreshPreview.
    void writeCards(const QImage& page1, const QImage& page2, const QImage& qr)
    {
        SaveBmp(page1, cards.file(Constants::CardPage1File));
        SaveBmp(page2, cards.file(Constants::CardPage2File));
        SaveBmp(qr, cards.file(Constants::CardQrFile));
    }
    // A window's sources set to the card folder and its pages chosen, without a refresh.
    void showCards(Form1& window, int page1, int page2)
    {
        // The block lasts until this function returns and so spans the blocker inside choosePages
        // as well. Nesting is harmless, since each blocker restores the state it found.
        const QSignalBlocker quiet(&window.Choices());
        window.Choices().setSourceMode(0);
        window.Choices().setFolder(cards.path() + QLatin1Char('/'));
        choosePages(window, page1, page2);
    }
    void choosePages(int page1, int page2) { choosePages(form, page1, page2); }
    // A page value of 0 leaves the page out and 1 takes it in; the validation cases also use 2,
    // the grey state. The caller has to refresh afterwards, as the signals are blocked here.
    static void choosePages(Form1& window, int page1, int page2)
    {
        const QSignalBlocker quiet(&window.Choices());
        window.Choices().setPages({page1, page2});
    }
    // Converted to the same pixel format as readImage returns, so that the two can be compared
    // with ==.
    QImage preview() const { return form.ComposedCard().convertToFormat(QImage::Format_RGB32); }

    // Answers for the dialog, in order; the dialog gives "" once they run out.
    void choose(std::initializer_list<QString> names) { scripted.saveDialog.answers = names; }
    // Each box takes one answer, plain notices included. Where a notice comes before a question it
    // needs an entry of its own, or the question would receive the wrong answer.
    void answer(std::initializer_list<int> answers) { scripted.messages.answers = answers; }
    QString path(const QString& name) const { return app.file(name); }

    // Holds what was shown since the list was last cleared, over several save commands if need be.
    // Comparing the whole list therefore also proves that no further box came up.
    QStringList prompts() const
    {
        QStringList list;
        for (const auto& box : scripted.messages.shown)
            list << box.prompt;
        return list;
    }
    // Joining the two parts gives a full path only because the initial folder ends in a slash. A
    // folder without one would show up here as a wrong name.
    QStringList initialNames() const
    {
        QStringList list;
        for (const auto& asked : scripted.saveDialog.asked)
            list << asked.initialFolder + asked.initialName;
        return list;
    }
    // The pointer is recorded at the moment each box or dialog is shown, so a wait pointer left on
    // during a question is caught even if it is reset later. The last check covers the state after
    // the command.
    void expectDefaultPointerThroughout() const
    {
        for (const auto& box : scripted.messages.shown)
            EXPECT_EQ(box.pointerWhileShown, forms::vbDefault) << box.prompt.toStdString();
        for (const auto& asked : scripted.saveDialog.asked)
            EXPECT_EQ(asked.pointerWhileShown, forms::vbDefault);
        EXPECT_EQ(forms::MousePointer(), forms::vbDefault);
    }

    // The order of these members matters: app and scripted must exist before form, whose
    // construction uses both, and they are destroyed after it.
    TempFolder app;
    TempFolder cards;
    ScriptedPlatform scripted;
    Form1 form;
    testsupport::Controls ui{form};
};

// What becomes of the card files before the save command.
enum class Sources { FolderGone, PagesGone, QrGone, AllThere, NeverLookedAt };

struct ValidationCase {
    // Becomes the last part of the test name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    Sources sources;
    int page1;
    int page2;
    const char* warning;  // nullptr: validation passes and the dialog opens
    // GoogleTest finds this by argument-dependent lookup and prints the name in its reports;
    // without it the parameter would appear as raw bytes.
    friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class SaveAsValidation : public SaveAs, public ::testing::WithParamInterface<ValidationCase> {};

// The cases prove the order of the checks as well as their texts. With the folder gone the pages
// and the QR image are missing too, and no page is chosen, yet only the folder warning appears. In
// the same way PagesMissing also lacks the QR image, and QrMissing also has no page chosen, so
// each warning hides the later ones.
TEST_P(SaveAsValidation, FirstFailingTestWarnsAndEndsElseTheDialogOpens)
{
    const ValidationCase& c = GetParam();
    switch (c.sources) {
    case Sources::FolderGone:
        // This subfolder is never created; file() serves here only to form a path.
        form.Choices().setFolder(cards.file(QStringLiteral("gone/")));
        break;
    // Page 2 stays in place, so a single missing page is enough for the pages warning.
    case Sources::PagesGone:
        ASSERT_TRUE(QFile::remove(cards.file(Constants::CardPage1File)));
        ASSERT_TRUE(QFile::remove(cards.file(Constants::CardQrFile)));
        break;
    case Sources::QrGone:
        ASSERT_TRUE(QFile::remove(cards.file(Constants::CardQrFile)));
        break;
    case Sources::AllThere:
    case Sources::NeverLookedAt:
        break;
    }
    // Sources never looked at: a window before its first refresh, with the same folder and pages.
    Form1 notLookedAt(scripted.platform, app.exePath());
    Form1& window = c.sources == Sources::NeverLookedAt ? notLookedAt : form;
    if (c.sources == Sources::NeverLookedAt) {
        // No refresh follows, unlike in the other branch. The window then has no findings about
        // its files, and the command is expected to go on to the dialog.
        showCards(notLookedAt, c.page1, c.page2);
    } else {
        choosePages(c.page1, c.page2);
        form.RefreshPreview();
    }

    window.MENU_FILE_SAVEAS_Click();

    if (c.warning) {
        ASSERT_EQ(scripted.messages.shown.size(), 1u);
        // The second line, which names what is missing, is the save rules' own.
        EXPECT_EQ(scripted.messages.shown[0].prompt.section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(c.warning));
        EXPECT_EQ(scripted.messages.shown[0].style, 48);
        EXPECT_EQ(scripted.messages.shown[0].title, QStringLiteral("Mosaiko"));
        EXPECT_TRUE(scripted.saveDialog.asked.empty());
        // The starting folder is stored on the way to the dialog, even when that is cancelled, so
        // an empty value shows that the command stopped earlier.
        EXPECT_TRUE(window.DialogPaths().strSaveDlg.isEmpty());
    } else {
        EXPECT_TRUE(scripted.messages.shown.empty());
        EXPECT_EQ(scripted.saveDialog.asked.size(), 1u);
    }
    // This holds for the passing cases too: no name is queued, the dialog counts as cancelled, and
    // the temporary bitmap is not written before a name has been chosen.
    EXPECT_FALSE(app.exists(QStringLiteral("~tmp.bmp")));
}

const char* const FolderError = "「世界樹の迷宮IVのギルドカード画像が存在するパスの指定」の項目にエラーがあるようです。";
const char* const PagesError = "「世界樹の迷宮IVのギルドカード画像」の項目にエラーがあるようです。";
const char* const QrError = "「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。";
const char* const NoPage = "「世界樹の迷宮IVのギルドカード画像」の項目でギルドカードが選択されていません。";

// The first four cases keep both pages at 0 so that the last check would fail as well. In the
// passing cases one page differs from 0, and that is enough, whether it is the second page alone
// or the grey value 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsValidation,
    ::testing::Values(ValidationCase{"FolderMissing", Sources::FolderGone, 0, 0, FolderError},
                      ValidationCase{"PagesMissing", Sources::PagesGone, 0, 0, PagesError},
                      ValidationCase{"QrMissing", Sources::QrGone, 0, 0, QrError},
                      ValidationCase{"NoPageChosen", Sources::AllThere, 0, 0, NoPage},
                      ValidationCase{"NeverLookedAtPasses", Sources::NeverLookedAt, 1, 0, nullptr},
                      ValidationCase{"SecondPageAlonePasses", Sources::AllThere, 0, 1, nullptr},
                      ValidationCase{"GreyPageIsNotUnchecked", Sources::AllThere, 2, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is queued, so the first dialog returns an empty name. That is the cancel this test is
// about.
TEST_F(SaveAs, FirstDialogOpensInTheApplicationFolderAndCancelWritesNothing)
{
    form.MENU_FILE_SAVEAS_Click();

    ASSERT_EQ(scripted.saveDialog.asked.size(), 1u);
    const auto& asked = scripted.saveDialog.asked[0];
    EXPECT_EQ(asked.initialFolder, app.path() + QLatin1Char('/'));
    EXPECT_EQ(asked.initialName, QStringLiteral("SQ4GCARD.png"));
    EXPECT_EQ(asked.title, DialogTitle);
    // Labels and patterns alternate, and each one is closed by a null character, the last
    // included. QString compares by length, so these nulls are part of the check.
    EXPECT_EQ(asked.filter, QStringLiteral("PNGファイル(*.png)") + QChar(0) + QStringLiteral("*.png") + QChar(0) +
                                QStringLiteral("全てのファイル(*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0));
    EXPECT_TRUE(scripted.messages.shown.empty());
    // The folder is remembered although the dialog was cancelled.
    EXPECT_EQ(form.DialogPaths().strSaveDlg, app.path() + QLatin1Char('/'));
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList());
    expectDefaultPointerThroughout();
}

// With an executable path from FolderBelowAFile the window uses the user's folders instead of its
// own: the dialog starts in the pictures folder and ~tmp.bmp goes to a Mosaiko folder below the
// runtime folder. The user object is created before the window and outlives it, so those folders
// are in place for the whole test.
TEST_F(SaveAs, InstalledCopySavesThroughTheUsersFolders)
{
    testsupport::UserFolders user;
    Form1 installed(scripted.platform, testsupport::FolderBelowAFile(app) + QStringLiteral("Mosaiko"));
    showCards(installed, 1, 1);
    installed.RefreshPreview();
    const QImage card = installed.ComposedCard().convertToFormat(QImage::Format_RGB32);
    const QString target = user.pictures() + QStringLiteral("/card.png");
    choose({target});

    installed.MENU_FILE_SAVEAS_Click();

    ASSERT_EQ(scripted.saveDialog.asked.size(), 1u);
    EXPECT_EQ(scripted.saveDialog.asked[0].initialFolder, user.pictures() + QLatin1Char('/'));
    EXPECT_EQ(prompts(), QStringList{withTarget(Saved, target)});
    EXPECT_EQ(readImage(target, "png"), card);
    EXPECT_EQ(readImage(user.runtime() + QStringLiteral("/Mosaiko/~tmp.bmp"), "bmp"), card);
}

TEST_F(SaveAs, PngIsSavedAndReadsBackAsThePreview)
{
    // Both heights of a card are tried: 747 with two pages, and 240 + 267 = 507 with the first
    // page alone.
    for (int height : {747, 507}) {
        SCOPED_TRACE(height);
        choosePages(1, height == 747 ? 1 : 0);
        form.RefreshPreview();
        ASSERT_EQ(form.ComposedCard().size(), QSize(400, height));
        // Drops the notice of the round before, so that the prompt list and shown[0] below belong
        // to this round only.
        scripted.messages.shown.clear();
        const QString target = path(QStringLiteral("card%1.png").arg(height));
        choose({target});

        form.MENU_FILE_SAVEAS_Click();

        ASSERT_EQ(prompts(), QStringList{withTarget(Saved, target)});
        EXPECT_EQ(scripted.messages.shown[0].style, 64);
        EXPECT_EQ(scripted.messages.shown[0].title, QStringLiteral("Mosaiko"));
        EXPECT_EQ(readImage(target, "png"), preview());
        // In the second round the file from the first is still there, so this also shows that it
        // is replaced, and the prompt list shows that nobody is asked about it.
        EXPECT_EQ(readImage(path(QStringLiteral("~tmp.bmp")), "bmp"), preview());
        expectDefaultPointerThroughout();
    }
}

// The extension is recognised in any case, but the name is not rewritten. The folder listing
// proves it: only CARD.PNG and the temporary bitmap exist, with no second file in lower case.
TEST_F(SaveAs, UpperCasePngNameIsSavedAsPngUnderExactlyThatName)
{
    const QString target = path(QStringLiteral("CARD.PNG"));
    choose({target});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), QStringList{withTarget(Saved, target)});
    EXPECT_EQ(readImage(target, "png"), preview());
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), (QStringList{QStringLiteral("CARD.PNG"), QStringLiteral("~tmp.bmp")}));
}

// The name "card" has no dot, so it becomes "card.bmp" before the question is asked. After No the
// dialog comes back with that completed name, and the second, empty answer ends the command.
TEST_F(SaveAs, DotlessNameBecomesBmpAndNoToTheBmpQuestionReopensWithThatName)
{
    choose({path(QStringLiteral("card"))});
    answer({vbNo});

    form.MENU_FILE_SAVEAS_Click();

    ASSERT_EQ(prompts(), QStringList{BmpQuestion});
    EXPECT_EQ(scripted.messages.shown[0].style, 291);
    EXPECT_EQ(scripted.messages.shown[0].title, QStringLiteral("Mosaiko"));
    EXPECT_EQ(initialNames(), (QStringList{path(QStringLiteral("SQ4GCARD.png")), path(QStringLiteral("card.bmp"))}));
    EXPECT_FALSE(app.exists(QStringLiteral("card.bmp")));
    expectDefaultPointerThroughout();
}

// The extension is appended, not exchanged: card.jpg becomes card.jpg.bmp. The name the user typed
// must not appear as a file.
TEST_F(SaveAs, YesToTheBmpQuestionAppendsBmpToAnotherExtension)
{
    const QString target = path(QStringLiteral("card.jpg.bmp"));
    choose({path(QStringLiteral("card.jpg"))});
    answer({vbYes});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{BmpQuestion, withTarget(Saved, target)}));
    EXPECT_FALSE(app.exists(QStringLiteral("card.jpg")));
    EXPECT_EQ(readImage(target, "bmp"), preview());
    // Compared byte by byte: a saved BMP has the same content as the temporary bitmap.
    EXPECT_EQ(app.read(QStringLiteral("card.jpg.bmp")), app.read(QStringLiteral("~tmp.bmp")));
    expectDefaultPointerThroughout();
}

TEST_F(SaveAs, CancelToTheBmpQuestionEndsWithNothingSaved)
{
    // The second name is there to catch a mistake: if Cancel reopened the dialog, never.png would
    // be taken and the count of dialogs would be 2.
    choose({path(QStringLiteral("card.bmp")), path(QStringLiteral("never.png"))});
    answer({vbCancel});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), QStringList{BmpQuestion});
    EXPECT_EQ(scripted.saveDialog.asked.size(), 1u);
    EXPECT_FALSE(app.exists(QStringLiteral("card.bmp")));
}

// The dot test looks at the whole path, so the dot in "my.cards" keeps "card" from being completed
// straight away. The extension is then added once the BMP question is answered with Yes, and the
// file is the same as for a plain folder.
TEST_F(SaveAs, DotInAFolderNameKeepsTheNameUntilTheBmpQuestionAddsBmp)
{
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("my.cards")));
    choose({path(QStringLiteral("my.cards/card"))});
    answer({vbYes});

    form.MENU_FILE_SAVEAS_Click();

    const QString target = path(QStringLiteral("my.cards/card.bmp"));
    EXPECT_EQ(prompts(), (QStringList{BmpQuestion, withTarget(Saved, target)}));
    EXPECT_EQ(readImage(target, "bmp"), preview());
    EXPECT_EQ(form.DialogPaths().strSaveDlg, path(QStringLiteral("my.cards/")));
}

// The same name is chosen twice. No leads back to the dialog and choosing the file again brings
// the question again, so an earlier answer is not kept; Cancel then leaves the command.
TEST_F(SaveAs, OverwriteQuestionNoReopensInTheChosenFolderCancelEnds)
{
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("out")));
    const QString target = path(QStringLiteral("out/card.png"));
    app.write(QStringLiteral("out/card.png"), "old");
    choose({target, target});
    answer({vbNo, vbCancel});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{overwriteQuestion(target), overwriteQuestion(target)}));
    EXPECT_EQ(scripted.messages.shown[0].style, 307);
    EXPECT_EQ(scripted.messages.shown[0].title, QStringLiteral("Mosaiko - 上書き確認"));
    ASSERT_EQ(scripted.saveDialog.asked.size(), 2u);
    EXPECT_EQ(scripted.saveDialog.asked[1].initialFolder, path(QStringLiteral("out/")));
    EXPECT_EQ(scripted.saveDialog.asked[1].initialName, QStringLiteral("card.png"));
    EXPECT_EQ(app.read(QStringLiteral("out/card.png")), QByteArray("old"));
    // The temporary bitmap is not written until overwriting has been agreed to.
    EXPECT_FALSE(app.exists(QStringLiteral("~tmp.bmp")));
    expectDefaultPointerThroughout();

    // The folder chosen stays the next starting point, also after a Cancel.
    scripted.saveDialog.asked.clear();
    // The name queue is empty by now, so this command only shows where the dialog starts: the
    // folder is kept, while the name is back to the default.
    form.MENU_FILE_SAVEAS_Click();
    ASSERT_EQ(scripted.saveDialog.asked.size(), 1u);
    EXPECT_EQ(scripted.saveDialog.asked[0].initialFolder, path(QStringLiteral("out/")));
    EXPECT_EQ(scripted.saveDialog.asked[0].initialName, QStringLiteral("SQ4GCARD.png"));
}

// The next start opens the save dialog where the last save went, while that folder is there.
TEST_F(SaveAs, TheNextStartOpensWhereTheLastSaveWentWhileThatFolderIsThere)
{
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("out")));
    choose({path(QStringLiteral("out/card.png"))});
    form.MENU_FILE_SAVEAS_Click();
    ASSERT_EQ(prompts(), QStringList{withTarget(Saved, path(QStringLiteral("out/card.png")))});

    // A new window with the same executable path plays the part of the next start. No names are
    // left, so each call ends in a cancel. If the dialog never opened, the empty string makes the
    // comparison fail instead of reading past the end of the list.
    const auto firstFolderAfterAStart = [&] {
        scripted.saveDialog.asked.clear();
        Form1 next(scripted.platform, app.exePath());
        showCards(next, 1, 1);
        next.RefreshPreview();
        next.MENU_FILE_SAVEAS_Click();
        return scripted.saveDialog.asked.empty() ? QString() : scripted.saveDialog.asked[0].initialFolder;
    };
    EXPECT_EQ(firstFolderAfterAStart(), path(QStringLiteral("out/")));
    // Gone, or a file in its place: the dialog opens where it would without a save.
    ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
    EXPECT_EQ(firstFolderAfterAStart(), app.path() + QLatin1Char('/'));
    // A plain file now bears the folder's name, so a check that only asked whether the path exists
    // would give the wrong start.
    app.write(QStringLiteral("out"), "a file");
    EXPECT_EQ(firstFolderAfterAStart(), app.path() + QLatin1Char('/'));
    // A save that is cancelled remembers nothing.
    EXPECT_EQ(ViewState::Value(QStringLiteral("saveFolder")), path(QStringLiteral("out/")));
}

// A PNG takes one question only; the BMP question must not appear.
TEST_F(SaveAs, OverwriteYesReplacesAnExistingPng)
{
    const QString target = path(QStringLiteral("card.png"));
    app.write(QStringLiteral("card.png"), "old");
    choose({target});
    answer({vbYes});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{overwriteQuestion(target), withTarget(Saved, target)}));
    EXPECT_EQ(readImage(target, "png"), preview());
}

// The upper-case extension already counts as BMP, so nothing is appended and the file written is
// the very one that was confirmed. The overwrite question comes before the BMP question.
TEST_F(SaveAs, OverwriteYesReplacesTheConfirmedBmp)
{
    const QString target = path(QStringLiteral("card.BMP"));
    app.write(QStringLiteral("card.BMP"), "old");
    choose({target});
    answer({vbYes, vbYes});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{overwriteQuestion(target), BmpQuestion, withTarget(Saved, target)}));
    EXPECT_EQ(readImage(target, "bmp"), preview());
}

// Yes was given for card.jpg, but appending the extension leads to card.jpg.bmp, which the user
// was never asked about. The save has to fail there, without a reason line, and both files keep
// their content. The dialog then offers the name that was reached, so choosing it again can bring
// the overwrite question.
TEST_F(SaveAs, BmpAppendedAfterTheQuestionNeverReplacesAnotherFile)
{
    const QString asked = path(QStringLiteral("card.jpg"));
    const QString reached = path(QStringLiteral("card.jpg.bmp"));
    app.write(QStringLiteral("card.jpg"), "confirmed");
    app.write(QStringLiteral("card.jpg.bmp"), "other");
    choose({asked});
    answer({vbYes, vbYes});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{overwriteQuestion(asked), BmpQuestion, withTarget(BmpFailed, reached)}));
    EXPECT_EQ(scripted.messages.shown[2].style, 16);
    // value(1) yields an empty string when there was no second dialog, so the check fails without
    // an out-of-range access.
    EXPECT_EQ(initialNames().value(1), reached);
    EXPECT_EQ(app.read(QStringLiteral("card.jpg.bmp")), QByteArray("other"));
    EXPECT_EQ(app.read(QStringLiteral("card.jpg")), QByteArray("confirmed"));
    expectDefaultPointerThroughout();
}

TEST_F(SaveAs, FailedConversionReopensWithTheSameNameAndAsksAgainAboutTheFile)
{
    // A folder where the PNG file should go: it exists, so the question comes, and no
    // file can be written there.
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("card.png")));
    const QString target = path(QStringLiteral("card.png"));
    choose({target, target});
    // The first Yes allows overwriting, the second is used up by the failure notice, and Cancel
    // answers the repeated overwrite question.
    answer({vbYes, vbYes, vbCancel});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{overwriteQuestion(target), failure(PngFailed, target, FolderInThePlace),
                                      overwriteQuestion(target)}));
    EXPECT_EQ(scripted.messages.shown[1].style, 16);
    EXPECT_EQ(scripted.messages.shown[1].title, QStringLiteral("Mosaiko"));
    EXPECT_EQ(initialNames(), (QStringList{path(QStringLiteral("SQ4GCARD.png")), target}));
    EXPECT_TRUE(QFileInfo(target).isDir());
    // The temporary bitmap is written before the conversion and stays behind when the conversion
    // fails.
    EXPECT_TRUE(app.exists(QStringLiteral("~tmp.bmp")));
    expectDefaultPointerThroughout();
}

// A regular file stands where the path needs a folder. Nothing can exist below it, so no overwrite
// question comes and the failure appears only on writing. The dialog opens three times: for the
// PNG, for the BMP after the first failure, and a last time with no name left.
TEST_F(SaveAs, UnwritableFolderGivesTheFormatErrorAndTheDialogAgain)
{
    app.write(QStringLiteral("file"), "x");
    const QString png = path(QStringLiteral("file/card.png"));
    const QString bmp = path(QStringLiteral("file/card.bmp"));
    choose({png, bmp});
    answer({forms::vbOK, vbYes});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{failure(PngFailed, png, FileOnThePath), BmpQuestion,
                                      failure(BmpFailed, bmp, FileOnThePath)}));
    EXPECT_EQ(scripted.saveDialog.asked.size(), 3u);
    // The folder part of the chosen name is remembered without regard to whether anything could be
    // saved there.
    EXPECT_EQ(form.DialogPaths().strSaveDlg, path(QStringLiteral("file/")));
}

struct TemporaryCase {
    const char* name;
    const char* chosen;
    const char* error;
    friend void PrintTo(const TemporaryCase& c, std::ostream* os) { *os << c.name; }
};

class SaveAsUnwritableTemporary : public SaveAs, public ::testing::WithParamInterface<TemporaryCase> {};

// A stale "~tmp.bmp" must never be taken for the current preview.
TEST_P(SaveAsUnwritableTemporary, ShowsTheFormatErrorAndReturnsToTheDialog)
{
    const TemporaryCase& c = GetParam();
    // The folder inside makes ~tmp.bmp a folder that is not empty, which neither writing a file
    // nor a plain removal of the folder can get past. The reason in the prompt then concerns the
    // temporary file, although the line above it names the target.
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("~tmp.bmp/stale")));
    const QString target = path(QString::fromUtf8(c.chosen));
    choose({target});

    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), QStringList{failure(QString::fromUtf8(c.error), target, FolderInThePlace)});
    EXPECT_EQ(scripted.messages.shown[0].style, 16);
    EXPECT_EQ(initialNames(), (QStringList{path(QStringLiteral("SQ4GCARD.png")), target}));
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList());
    expectDefaultPointerThroughout();
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsUnwritableTemporary,
                         ::testing::Values(TemporaryCase{"Png", "card.png", "PNGの変換に失敗しました。"},
                                           TemporaryCase{"Bmp", "card.bmp", "BMPの保存に失敗しました。"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiskCase {
    const char* name;
    const char* file;
    // One entry for each box in turn. A PNG needs Yes to overwrite and OK for the failure; a BMP
    // needs one more Yes between them.
    std::vector<int> answers;
    const char* error;
    bool bmpQuestion;
    bool readOnly;  // else full
    friend void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }
};

class SaveAsRefusingDisk : public SaveAs, public ::testing::WithParamInterface<DiskCase> {};

// Flat card files make a flat card, whose PNG takes a few kilobytes: small enough that
// its write failing on the full disk would only show when the file is closed.
TEST_P(SaveAsRefusingDisk, KeepsTheOldFileLeavesNoDebrisAndShowsTheFormatErrorWithTheReason)
{
    const DiskCase& c = GetParam();
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("sd")));
    // As a local object it is gone before the fixture removes the application folder that contains
    // its mount point.
    testsupport::SmallMount disk(path(QStringLiteral("sd")));
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a file system here";
    const QString name = QStringLiteral("sd/") + QString::fromUtf8(c.file);
    // The old file must be written first, since afterwards the disk is full or read-only.
    app.write(name, "old");
    if (c.readOnly)
        ASSERT_TRUE(disk.makeReadOnly());
    else
        ASSERT_TRUE(disk.full());
    const auto flat = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    };
    // The card files lie in their own folder and not on the small disk, so they can still be
    // written and read here.
    writeCards(flat({400, 240}), flat({400, 240}), flat({267, 267}));
    form.RefreshPreview();
    const QString target = path(name);
    choose({target});
    scripted.messages.answers.assign(c.answers.begin(), c.answers.end());

    form.MENU_FILE_SAVEAS_Click();

    QStringList expected{overwriteQuestion(target)};
    if (c.bmpQuestion)
        expected << BmpQuestion;
    expected << failure(QString::fromUtf8(c.error), target, c.readOnly ? ReadOnlyFileSystem : NoSpace);
    EXPECT_EQ(prompts(), expected);
    EXPECT_EQ(scripted.messages.shown.back().style, 16);
    // The second dialog is the reopening after the failure; it gets no name and ends the command.
    EXPECT_EQ(scripted.saveDialog.asked.size(), 2u);
    EXPECT_EQ(app.read(name), QByteArray("old"));
    // Hidden and system entries are listed too, so a half-written helper file with a leading dot
    // would be noticed. ~tmp.bmp does not count here, as it lies in the application folder above.
    EXPECT_EQ(QDir(path(QStringLiteral("sd"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot),
              QStringList{QString::fromUtf8(c.file)});
    expectDefaultPointerThroughout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsRefusingDisk,
    ::testing::Values(
        DiskCase{"FullPng", "card.png", {vbYes, forms::vbOK}, "PNGの変換に失敗しました。", false, false},
        DiskCase{"FullBmp", "card.bmp", {vbYes, vbYes, forms::vbOK}, "BMPの保存に失敗しました。", true, false},
        DiskCase{"ReadOnlyPng", "card.png", {vbYes, forms::vbOK}, "PNGの変換に失敗しました。", false, true},
        DiskCase{"ReadOnlyBmp", "card.bmp", {vbYes, vbYes, forms::vbOK}, "BMPの保存に失敗しました。", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Japanese names take three bytes a character: a path far beyond 255 bytes is an ordinary
// one. Only a name the file system refuses fails, with the format's error.
TEST_F(SaveAs, LongJapanesePathIsSavedAndOneTheFileSystemRefusesShowsTheFormatError)
{
    const QString folder = QString(60, QChar(u'保'));
    ASSERT_TRUE(QDir(app.path()).mkdir(folder));
    // The folder takes 60 * 3 = 180 bytes and the name 35 * 3 + 4 = 109, so with two slashes 291
    // bytes follow the application folder. Each part stays below 255 bytes although the whole path
    // does not.
    const QString saved = path(folder + QLatin1Char('/') + QString(35, QChar(u'カ')) + QStringLiteral(".png"));
    ASSERT_GT(saved.toUtf8().size(), 300);
    const QString refused = path(folder + QLatin1Char('/') + QString(90, QChar(u'長')));  // a 270-byte name
    const QString refusedPng = refused + QStringLiteral(".png");
    const QString refusedBmp = refused + QStringLiteral(".bmp");
    // The queue serves both commands: the first takes one name and ends with the saved notice, the
    // second takes the two refused names and then an empty one.
    choose({saved, refusedPng, refusedBmp});
    answer({forms::vbOK, forms::vbOK, vbYes, forms::vbOK});

    form.MENU_FILE_SAVEAS_Click();
    form.MENU_FILE_SAVEAS_Click();

    EXPECT_EQ(prompts(), (QStringList{withTarget(Saved, saved), failure(PngFailed, refusedPng, NameTooLong),
                                      BmpQuestion, failure(BmpFailed, refusedBmp, NameTooLong)}));
    EXPECT_EQ(readImage(saved, "png"), preview());
    // Index 0 is the first command, 1 the start of the second, and 2 its reopening after the
    // failed PNG.
    EXPECT_EQ(initialNames().value(2), refusedPng);
    EXPECT_EQ(QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(saved).fileName()});
}

}
