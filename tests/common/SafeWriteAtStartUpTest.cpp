#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QString>
#include <gtest/gtest.h>

using testsupport::TempFolder;

TEST(SafeWrite, StartUpRemovesLeftoversFromTheApplicationFolder)
{
    TempFolder folder;
    // As a write would leave it whose process is gone: no process has an id above every
    // limit the kernel allows.
    const QString leftover = QStringLiteral(".mosaiko-write-2147483647-12345");
    folder.write(leftover, "settings cut short by a kill");
    testsupport::LoadedForm run(folder.exePath());
    EXPECT_FALSE(folder.exists(leftover));
}
