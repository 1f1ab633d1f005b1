#include "app/WindowMain.h"

#include "app/Form1.h"
#include "app/SessionEnd.h"
#include "core/common/VersionTag.h"
#include "forms/DeferredIcons.h"
#include "core/common/Constants.h"
#include "forms/DialogProcess.h"
#include "forms/FileDialogs.h"
#include "forms/Localization.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {
// Without a session bus, D-Bus would start one for the display on the program's behalf
// (dbus-launch), and that bus outlives the program. The program then simply goes without:
// the tray falls back to the older protocol and nothing else needs a bus.
void NoBusStartedForUs()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
        return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
}

int mosaiko_window_main(int argc, char** argv)
{
    NoBusStartedForUs();
    // Qt's own warnings are in English and name nothing the user can act on (a root shell has
    // no runtime folder, which the program copes with itself); the log of failed file calls
    // stays. QT_LOGGING_RULES brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.*.warning=false"));
    // The window's class, which docks match with the desktop entry's StartupWMClass, is the
    // program's title also when it is started by its lower-case command.
    QCoreApplication::setApplicationName(ProgramTitle());
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(MOSAIKO_APP_ID));
    forms::UseJapaneseInterface(app);
    // Started by the program's own window to show a file dialog apart from it.
    if (argc > 1 && std::strcmp(argv[1], Constants::DialogProcessArgument) == 0)
        forms::ServeFileDialog();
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
