/*
 * Sends key events to the multi-line text box and checks the text, selection, Change signals and
 * painting that follow. Text() separates lines with CR LF, whereas toPlainText() counts one
 * character for each line break, so lengths and positions from the two must not be mixed. The
 * painting test first lets the window settle and only then starts counting.
 */
#include "forms/TextBox.h"

#include <QGroupBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Sends each character as the text of an unknown key, so characters that no key stands for, such
// as 世, can be typed too. Each QChar is an event of its own, which the signal count below relies
// on.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), {});
}

struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so counting does not stop the widget from painting.
        return false;
    }
};
}

TEST(MemoBox, CtrlASelectsEverythingAndInsertsNothing)
{
    forms::MultiLineTextBox box;
    box.setText(QStringLiteral("一行目\r\n二行目"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(box.textCursor().selectionStart(), 0);
    // Both sides count a line break as one character: 3 + 1 + 3 = 7. Text() would give 8, because
    // of its CR LF.
    EXPECT_EQ(box.textCursor().selectedText().size(), box.toPlainText().size());
}

TEST(MemoBox, CtrlShiftAInsertsNothingAndSelectsNothing)
{
    forms::MultiLineTextBox box;
    box.setText(QStringLiteral("memo"));
    QTextCursor cursor = box.textCursor();
    // In the middle of the word, a moved cursor or a new selection would show.
    cursor.setPosition(2);
    box.setTextCursor(cursor);
    QSignalSpy changes(&box, &forms::MultiLineTextBox::Change);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // Here the key carries the control character U+0001 as its text, which must not end up in the
    // memo.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("memo"));
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(box.textCursor().position(), 2);
    EXPECT_EQ(changes.count(), 0);
}

TEST(MemoBox, TextModelSeparatesLinesWithCrLf)
{
    forms::MultiLineTextBox box;
    QSignalSpy changes(&box, &forms::MultiLineTextBox::Change);
    typeText(&box, QStringLiteral("世界樹"));
    QTest::keyClick(&box, Qt::Key_Return);
    typeText(&box, QStringLiteral("b"));
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    typeText(&box, QStringLiteral("c"));
    EXPECT_EQ(box.Text(), QStringLiteral("世界樹\r\nb\r\nc"));
    // Three characters, Return, b, Shift+Return and c make seven edits, each with one signal.
    // Shift+Return reads back as CR LF just like Return.
    EXPECT_EQ(changes.count(), 7);

    box.setText(QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(box.Text(), QStringLiteral("x\r\ny\r\n"));
    // The break at the end opens an empty third line after x and y.
    EXPECT_EQ(box.blockCount(), 3);
}

// A line wider than the box scrolls the text with every key; the frame the box lies in is
// not painted again for that (painting a frame's title costs more than the key itself).
TEST(MemoBox, TypingPastItsWidthLeavesTheFrameBeneathAlone)
{
    QWidget window;
    window.resize(400, 200);
    auto* frame = new QGroupBox(QStringLiteral("QR画像"), &window);
    frame->setGeometry(0, 0, 400, 200);
    // The box is a sibling of the frame, not its child, and lies above it because it was created
    // later.
    auto* box = new forms::MultiLineTextBox(&window);
    box->setGeometry(20, 30, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    typeText(box, QString(60, QChar('m')));
    QCoreApplication::processEvents();
    ASSERT_GT(box->horizontalScrollBar()->value(), 0);

    // Counting starts after the first paints and the first scrolling are done. The viewport's
    // count shows that the keys did cause painting; without it, a zero for the frame would mean
    // nothing.
    PaintCount frameCount;
    PaintCount viewportCount;
    frame->installEventFilter(&frameCount);
    box->viewport()->installEventFilter(&viewportCount);
    for (int key = 0; key < 10; ++key) {
        typeText(box, QStringLiteral("m"));
        QCoreApplication::processEvents();
    }
    EXPECT_GT(viewportCount.paints, 0);
    EXPECT_EQ(frameCount.paints, 0);
}
