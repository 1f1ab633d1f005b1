#include "forms/TextBox.h"

namespace forms {

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::Change);
}

QString MultiLineTextBox::Text() const
{
    return toPlainText().replace(QChar('\n'), QStringLiteral("\r\n"));
}

void MultiLineTextBox::setText(const QString& text)
{
    if (text == Text())
        return;
    setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}
