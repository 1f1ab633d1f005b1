// A floor under the start-up benchmark: the labelled anchor plus the three fonts the
// program's window cannot show without, each loaded and drawn once: a frame's caption
// (Qt's Fusion style draws it bold), a folder path in Latin letters in a line edit, and
// the memo's lines printed in the card's font (fully hinted, the same on every desktop).
#include "core/CardStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QPixmap PrintedMemo()
{
    QImage card(120, 48, QImage::Format_RGB32);
    card.fill(core::CardBackColor);
    QPainter painter(&card);
    painter.setFont(core::CardFont());
    painter.setPen(core::CardForeColor);
    const int height = QFontMetrics(core::CardFont()).height();
    int top = 0;
    for (const QString& line : {QStringLiteral("QR画像の"), QStringLiteral("余白にメモを"), QStringLiteral("残せます。")})
        painter.drawText(QRect(0, top, card.width(), height), Qt::AlignLeft, line), top += height;
    painter.end();
    return QPixmap::fromImage(card);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(core::InterfaceFont());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("reference fonts window"));
    auto* frame = new QGroupBox(QStringLiteral("作成される画像のプレビュー"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral("作成される画像のプレビュー")));
    layout->addWidget(new QLineEdit(QStringLiteral("/media/player/SD/private/Nintendo 3DS/app/ASJJ/")));
    auto* memo = new QLabel;
    memo->setPixmap(PrintedMemo());
    layout->addWidget(memo);
    window.setCentralWidget(frame);
    window.show();
    return app.exec();
}
