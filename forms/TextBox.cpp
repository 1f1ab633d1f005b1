#include "forms/TextBox.h"

#include <QKeyEvent>

namespace forms {

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A box that fills its own background: while a line is wider than the box, every key
    // scrolls the text, and whatever lies beneath a see-through box (a frame's title and
    // border) would be painted again with it.
    setAutoFillBackground(true);
    // Tab and Shift+Tab move the focus, as everywhere else in the window; a TAB in the memo
    // would not survive the settings file anyway.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::Change);
}

QString MultiLineTextBox::Text() const
{
    QString text = toPlainText();
    // A soft line break (Shift+Enter) is a line break like any other in the text model.
    text.replace(QChar::LineSeparator, QChar('\n'));
    return text.replace(QChar('\n'), QStringLiteral("\r\n"));
}

void MultiLineTextBox::setText(const QString& text)
{
    if (text == Text())
        return;
    setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlA = event->key() == Qt::Key_A && (modifiers & Qt::ControlModifier);
    if (!ctrlA && event->text() != QChar(1)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (ctrlA && modifiers == Qt::ControlModifier)
        selectAll();
    event->accept();
}

}
