// The reference for the typing benchmark: a window holding only a memo box, the size of
// the program's memo, as bare as Qt makes it.
#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit memo;
    memo.setWindowTitle(QStringLiteral("reference memo"));
    memo.resize(297, 97);
    memo.show();
    return app.exec();
}
