#include "forms/TextBox.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), {});
}
}

TEST(MemoBox, CtrlASelectsEverythingAndInsertsNothing)
{
    forms::MultiLineTextBox box;
    box.setText(QStringLiteral("一行目\r\n二行目"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(box.textCursor().selectionStart(), 0);
    EXPECT_EQ(box.textCursor().selectedText().size(), box.toPlainText().size());
}

TEST(MemoBox, CtrlShiftAInsertsNothingAndSelectsNothing)
{
    forms::MultiLineTextBox box;
    box.setText(QStringLiteral("memo"));
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(2);
    box.setTextCursor(cursor);
    QSignalSpy changes(&box, &forms::MultiLineTextBox::Change);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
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
    EXPECT_EQ(changes.count(), 7);

    box.setText(QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(box.Text(), QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(box.blockCount(), 3);
}
