// The fair anchor for the start-up benchmark: an empty main window that, like the program,
// draws text in its interface font, one Japanese label. Any window with Japanese text pays
// what this one pays (the font database, shaping), so what the program costs beyond it is
// its own.
#include "core/CardStyle.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(core::InterfaceFont());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("reference labelled window"));
    window.setCentralWidget(new QLabel(QStringLiteral("作成される画像のプレビュー")));
    window.show();
    return app.exec();
}
