#include "tests/support/OwnUserFolders.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The core draws text, which needs a GUI application, but never a widget or a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::OwnUserFolders userFolders;
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
