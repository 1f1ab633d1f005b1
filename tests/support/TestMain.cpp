#include "forms/Localization.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // No test may reach the real user's settings or cache.
    QTemporaryDir userDir;
    qputenv("XDG_CONFIG_HOME", (userDir.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (userDir.path() + "/cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (userDir.path() + "/state").toLocal8Bit());
    QApplication app(argc, argv);
    forms::UseJapaneseInterface(app);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
