#include "app/WindowMain.h"

#include "app/Form1.h"
#include "app/SessionEnd.h"
#include "forms/DeferredIcons.h"
#include "forms/Localization.h"

#include <QApplication>

int mosaiko_window_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(MOSAIKO_APP_ID));
    forms::UseJapaneseInterface(app);
    forms::DeferStandardIcons();
    // The window may be hidden to the tray; only the unload ends the program.
    app.setQuitOnLastWindowClosed(false);
    forms::QtPlatform platform;
    Form1 form(platform.platform(), QCoreApplication::applicationFilePath());
    platform.messages().setOwner(&form);
    // Once the unload has run nothing may hold the end up. Unlike quit(), exit() also ends the
    // loop of a box that start-up has open before the main loop runs (a refused start ended
    // while it says so).
    QObject::connect(&form, &Form1::UnloadFinished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // A kill, a hang-up or Ctrl+C is a close request: the unload runs, then the program ends.
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::EndRequested, &form, &Form1::MENU_FILE_END_Click);
    // When the session ends or the loop is left some other way there may be no next timer
    // tick: the unload runs at once.
    const auto unloadAtOnce = [&form] {
        form.MENU_FILE_END_Click();
        form.Form1_TimerENDFLAG_Timer();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, unloadAtOnce);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, unloadAtOnce);
    form.Form_Load();
    // An end asked for while a box of start-up was open has already unloaded the window.
    if (form.Unloaded())
        return 0;
    return app.exec();
}
