/*
 * Runs the GoogleTest suite inside a Qt application.
 */
#include "forms/Localization.h"
#include "tests/support/OwnUserFolders.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so the default must be set before.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::OwnUserFolders userFolders;
    QApplication app(argc, argv);
    forms::UseJapaneseInterface(app);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
