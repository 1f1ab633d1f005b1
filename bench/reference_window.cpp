// The reference for the start-up benchmark's time to the window: an empty main window,
// nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("reference window"));
    window.show();
    return app.exec();
}
