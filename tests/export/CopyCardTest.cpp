/*
 * Checks the command that copies the card picture to the clipboard, by running it on a loaded
 * window and reading the system clipboard back. The copy must match what the save command writes,
 * refuse with a single warning when the card is incomplete, and report success in the status bar
 * for a while. The last test goes through the keyboard instead of calling the handlers, so it
 * needs an active window and waits for effects that may come later.
 */
#include "desktop/StatusBar.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

class CopyCard : public CardsTest {
protected:
    // The answer has to be in place before the command runs, because the scripted dialog takes its
    // path from there. If nothing was saved, the result is a null image, which equals no real
    // picture.
    QImage savedPng()
    {
        const QString target = app.file(QStringLiteral("card.png"));
        scripted.saveDialog.answers = {target};
        form->MENU_FILE_SAVEAS_Click();
        QImageReader reader(target, "png");
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }

    // Brought to the same format as savedPng, since images are compared as pixels of one format.
    static QImage clipboardImage() { return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(CopyCard, PutsThePixelsOnTheClipboardThatSaveWrites)
{
    choosePages(1, 1);
    ui.txtQRText->setText(QStringLiteral("メモ\r\n二行目"));
    form->MENU_FILE_COPY_Click();
    const QImage copied = clipboardImage();
    ASSERT_EQ(copied.size(), QSize(400, 747));
    EXPECT_EQ(copied, savedPng());
}

// The status bar says that the card was copied, then shows the version tag again.
TEST_F(CopyCard, TheStatusBarSaysSoForAWhile)
{
    choosePages(1, 0);
    const QString copied = QStringLiteral("プレビューの画像をクリップボードにコピーしました。");
    // Read before copying, as this is the text that must come back once the note is gone.
    const QString tag = form->Status().StatusText();
    ASSERT_FALSE(tag.isEmpty());
    form->MENU_FILE_COPY_Click();
    EXPECT_EQ(form->Status().StatusText(), copied);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Status().StatusText() != copied; }, 8000));
    EXPECT_EQ(form->Status().StatusText(), tag);

    // A refused copy says nothing there.
    choosePages(0, 0);
    form->MENU_FILE_COPY_Click();
    EXPECT_EQ(form->Status().StatusText(), tag);
}

TEST_F(CopyCard, RefusesWithTheSaveWarningsAndLeavesTheClipboardAlone)
{
    struct Case {
        const char* name;
        int p1, p2;
        bool removeQr;
        const char* warning;
    };
    // The second case deletes the QR file and nothing puts it back, so a case that needs the file
    // must come before it.
    const Case cases[] = {
        {"no page chosen", 0, 0, false, "「世界樹の迷宮IVのギルドカード画像」の項目でギルドカードが選択されていません。"},
        {"QR image missing", 1, 0, true, "「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。\r\n"
                                         "ファイル: SQ4GCARDQR.bmp（フォルダ: %1）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeQr)
            QFile::remove(cards.file(Constants::CardQrFile));
        choosePages(c.p1, c.p2);
        // A marker: if it is still there after the command, the clipboard was not touched.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        scripted.messages.shown.clear();
        form->MENU_FILE_COPY_Click();
        ASSERT_EQ(scripted.messages.shown.size(), 1u);
        // Only the second warning contains %1; for the first the replacement changes nothing.
        EXPECT_EQ(scripted.messages.shown[0].prompt, QString::fromUtf8(c.warning).replace(QStringLiteral("%1"), folderText(cards)));
        EXPECT_EQ(scripted.messages.shown[0].style, forms::vbOKOnly | forms::vbExclamation);
        EXPECT_EQ(scripted.messages.shown[0].title, QStringLiteral("Mosaiko"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
    }
}

// The file menu's keys: Ctrl+Shift+C copies the card even from the memo, whose own Ctrl+C
// still copies its text; Ctrl+S opens the save command; Ctrl+Q ends the program.
TEST_F(CopyCard, FileMenuKeys)
{
    choosePages(1, 0);
    EXPECT_EQ(ui.MENU_FILE_COPY->text(), QStringLiteral("プレビューの画像をクリップボードにコピー(&C)"));
    // The copy entry comes directly after the save entry.
    EXPECT_EQ(ui.MENU_FILE->actions().indexOf(ui.MENU_FILE_COPY),
              ui.MENU_FILE->actions().indexOf(ui.MENU_FILE_SAVEAS) + 1);
    EXPECT_EQ(ui.MENU_FILE_COPY->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    EXPECT_EQ(ui.MENU_FILE_SAVEAS->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(ui.MENU_FILE_END->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    form->activateWindow();
    // Shortcuts reach only the active window, so the key presses below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui.txtQRText->setFocus();
    ui.txtQRText->selectAll();
    QTest::keyClick(ui.txtQRText, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ui.txtQRText->toPlainText());

    QTest::keyClick(ui.txtQRText, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The clipboard held plain text after the Ctrl+C above, so an image can only come from this
    // second key.
    ASSERT_TRUE(testsupport::Eventually([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
    EXPECT_EQ(clipboardImage(), ui.picPreview->Image());

    // No path is left to answer with; the test only counts that the dialog was asked once.
    scripted.saveDialog.answers.clear();
    QTest::keyClick(ui.txtQRText, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::EventuallyEqual([&] { return scripted.saveDialog.asked.size(); }, 1u));

    QTest::keyClick(ui.txtQRText, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::EventuallyEqual([&] { return form->EndFlag(); }, 0));
    QSignalSpy finished(form.get(), &Form1::UnloadFinished);
    // The unload may already be over before the spy exists, and its signal would then be missed,
    // so the finished state is asked for first.
    EXPECT_TRUE(form->Unloaded() || finished.wait(2000));
}

}
