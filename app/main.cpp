#include "app/Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window may be hidden to the tray; only the unload ends the program.
    app.setQuitOnLastWindowClosed(false);
    forms::QtPlatform platform;
    Form1 form(platform.platform(), QCoreApplication::applicationFilePath());
    platform.messages().setOwner(&form);
    QObject::connect(&form, &Form1::UnloadFinished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.Form_Load();
    return app.exec();
}
