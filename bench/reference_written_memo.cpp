// The fair anchor for the typing benchmark: a memo box set up like the program's (its
// interface font, its first text, no wrapping, both scroll bars), alone in its window. Any
// memo box holding that text pays what this one pays per key (shaping the Japanese line
// the key lands in, laying out a line that does not wrap), so what the program costs beyond
// it is its own.
#include "core/CardStyle.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(core::InterfaceFont());
    QPlainTextEdit memo(QStringLiteral("QR画像の\n余白にメモを\n残せます。"));
    memo.setWindowTitle(QStringLiteral("reference written memo"));
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.resize(297, std::max(97, memo.fontMetrics().lineSpacing() * 4 + 8));
    memo.show();
    return app.exec();
}
