/*
 * Covers dropping card images or their folder on the main window. The first test gives URL lists
 * to DroppedCardFolder, which answers with one folder or with an empty string for a refusal. The
 * window tests send synthetic drag and drop events to several widgets and then read the source
 * controls, the marks and the status bar. They start in drive-list mode, so that a taken drop
 * shows as a switch to the manual folder.
 */
#include "cards/CardDrop.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>

using testsupport::TempFolder;

namespace {

const QString RefusedNote = QStringLiteral("ギルドカード画像か、そのフォルダをドロップしてください。");

QUrl local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

TEST(DroppedCardFolder, AFolderOrCardFilesOfOneFolder)
{
    TempFolder cards;
    TempFolder other;
    // Page 1 and the QR image are real files here. Page 2 exists in this folder only as a
    // directory, and as a file only in the other folder.
    for (const QString& name : {Constants::CardPage1File, Constants::CardQrFile})
        cards.write(name, "x");
    cards.write(QStringLiteral("photo.png"), "x");
    other.write(Constants::CardPage2File, "x");
    QDir(cards.path()).mkdir(QStringLiteral("SQ4GCARDP2.bmp"));  // a folder with a card's name
    // Expected folders end in exactly one slash, whether or not the dropped URL had one. The root
    // stays "/" and isn't doubled.
    const QString folder = cards.path() + QLatin1Char('/');

    struct Case {
        const char* name;
        QList<QUrl> urls;
        QString expected;
    };
    // A list is taken only when all its entries lead to the same folder. One stray file, a second
    // folder, a missing file or a URL that isn't local makes the whole answer empty, and so does
    // an empty list.
    const Case cases[] = {
        {"a folder", {local(cards.path())}, folder},
        {"a folder with a trailing slash", {local(folder)}, folder},
        {"one card file", {local(cards.file(Constants::CardQrFile))}, folder},
        {"card files together", {local(cards.file(Constants::CardPage1File)), local(cards.file(Constants::CardQrFile))}, folder},
        {"a card file and its folder", {local(cards.file(Constants::CardPage1File)), local(cards.path())}, folder},
        {"the root folder", {local(QStringLiteral("/"))}, QStringLiteral("/")},
        {"another file", {local(cards.file(QStringLiteral("photo.png")))}, {}},
        {"a card file with another file", {local(cards.file(Constants::CardPage1File)), local(cards.file(QStringLiteral("photo.png")))}, {}},
        {"card files of two folders", {local(cards.file(Constants::CardPage1File)), local(other.file(Constants::CardPage2File))}, {}},
        {"a card file that is not there", {local(other.file(Constants::CardQrFile))}, {}},
        {"nothing", {}, {}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/SQ4GCARDP1.bmp"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DroppedCardFolder(c.urls), c.expected);
    }
    // The folder named like a card file counts as a folder, not as a card file.
    EXPECT_EQ(DroppedCardFolder({local(cards.file(Constants::CardPage2File))}),
              cards.file(Constants::CardPage2File) + QLatin1Char('/'));
}

// A started window in drive-list mode, with a card folder and a stray file at hand.
class CardDropOnWindow : public CardsTest {
protected:
    // The base class must run first: it builds the form and fills ui. It leaves the window in
    // manual mode, which the check box then turns back to the drive list.
    void SetUp() override
    {
        CardsTest::SetUp();
        ui.chk3DSSD->setValue(1);
        stray.write(QStringLiteral("notes.txt"), "x");
    }

    // Drags the URLs onto the widget; the drop follows when the drag is taken. True when taken.
    static bool dragAndDrop(QWidget* target, const QList<QUrl>& urls)
    {
        // The events are sent in the order of a real drag, enter, move, drop. sendEvent returns
        // only after delivery, so the data on the stack outlives its use. A refused enter or move
        // ends the attempt without a drop, as it would for a user.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!enter.isAccepted() || !move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    TempFolder stray;
};

TEST_F(CardDropOnWindow, ACardFileDroppedAnywhereChoosesItsFolderAsTheDotsButtonWould)
{
    // The targets are the window itself, the memo's viewport and the preview picture. The memo
    // matters because a text editor has drop handling of its own.
    for (QWidget* target : {static_cast<QWidget*>(form.get()), ui.txtQRText->viewport(),
                            static_cast<QWidget*>(ui.picPreview)}) {
        SCOPED_TRACE(target->metaObject()->className());
        // Each accepted drop leaves manual mode on, so every pass must go back to the drive list.
        // The missing mark asserted next proves that the card seen later comes from the drop.
        ui.chk3DSSD->setValue(1);
        ASSERT_EQ(mark(2), Constants::MarkMissing);
        // Kept to show that a drop on the memo chooses a folder and doesn't insert the file's URL
        // as text.
        const QString memo = ui.txtQRText->Text();

        ASSERT_TRUE(dragAndDrop(target, {QUrl::fromLocalFile(cards.file(Constants::CardQrFile))}));
        EXPECT_EQ(ui.chk3DSSD->Value(), 0);
        EXPECT_TRUE(ui.txtSDPATH->isEnabled());
        EXPECT_EQ(ui.txtSDPATH->text(), folderText(cards));
        // The folder dialog's remembered path must follow as well, so that the dialog and the text
        // field agree.
        EXPECT_EQ(form->DialogPaths().strFolderDlg, folderText(cards));
        EXPECT_EQ(mark(0), Constants::MarkPresent);
        EXPECT_EQ(mark(2), Constants::MarkPresent);
        EXPECT_EQ(ui.txtQRText->Text(), memo);
    }
}

TEST_F(CardDropOnWindow, OtherFilesAreRefusedEverywhereChangeNothingAndTheStatusBarSaysWhatIsTaken)
{
    const QString folder = ui.txtSDPATH->text();
    // Taken before any refusal, because the bar has to come back to this very text once the note
    // has run out.
    const QString status = form->Status().StatusText();
    for (QWidget* target : {static_cast<QWidget*>(form.get()), ui.txtQRText->viewport(),
                            static_cast<QWidget*>(ui.txtSDPATH)}) {
        SCOPED_TRACE(target->metaObject()->className());
        EXPECT_FALSE(dragAndDrop(target, {QUrl::fromLocalFile(stray.file(QStringLiteral("notes.txt")))}));
        EXPECT_EQ(ui.chk3DSSD->Value(), 1);
        EXPECT_EQ(ui.txtSDPATH->text(), folder);
        EXPECT_EQ(form->Status().StatusText(), RefusedNote);
    }
    // The note passes, and the bar shows what it showed before.
    EXPECT_TRUE(testsupport::EventuallyEqual([&] { return form->Status().StatusText(); }, status));
}

TEST_F(CardDropOnWindow, ACardDragOrADragBeneathADialogLeavesTheStatusBarAlone)
{
    const QString status = form->Status().StatusText();
    // Asserted as taken, since an unchanged status bar would prove nothing if the drag had been
    // refused.
    ASSERT_TRUE(dragAndDrop(form.get(), {QUrl::fromLocalFile(cards.file(Constants::CardQrFile))}));
    EXPECT_EQ(form->Status().StatusText(), status);

    // The same stray file raises the note in an open window. Beneath a modal dialog it must be
    // refused without one.
    QDialog dialog(form.get());
    dialog.setModal(true);
    dialog.show();
    // The next drag only tests the modal case once Qt counts the dialog as active, so the test
    // waits for that.
    ASSERT_TRUE(testsupport::Eventually([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_FALSE(dragAndDrop(form.get(), {QUrl::fromLocalFile(stray.file(QStringLiteral("notes.txt")))}));
    EXPECT_EQ(form->Status().StatusText(), status);
}

}
