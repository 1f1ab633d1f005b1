/*
 * Lays out an installed copy in a temporary folder, with ReadMe.txt under share/mosaiko, and
 * checks which folders AppPaths picks for it. A form is then loaded and ended there to see where a
 * run writes, before a ReadMe.txt beside the program turns the same folder into a build.
 */
#include "core/common/AppPaths.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::NoEntries;
using testsupport::TempFolder;
using testsupport::UserFolders;

// Where an installed copy keeps its files, and a whole run of its window that keeps to that.
TEST(AppPaths, AnInstalledCopyUsesTheUsersFoldersWhoeverRunsIt)
{
    TempFolder prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.file("bin")) && QDir().mkpath(prefix.file("share/mosaiko")));
    prefix.write("share/mosaiko/ReadMe.txt", "help");
    // The slash at the end matters: the last check compares the settings folder with this very
    // string.
    const QString bin = prefix.file("bin/");
    // As the program folder /usr/bin is to root.
    ASSERT_TRUE(FolderWritable(bin));
    {
        SCOPED_TRACE("installed");
        UserFolders user;
        const AppPaths paths = AppPaths::ForProgramFolder(bin);
        EXPECT_EQ(paths.settingsFolder, user.config() + "/Mosaiko/");
        EXPECT_EQ(paths.tempFolder, user.runtime() + "/Mosaiko/");
        EXPECT_EQ(paths.saveFolder, user.pictures() + '/');
        {
            testsupport::LoadedForm run(bin + "Mosaiko");
            run.form.MENU_FILE_END_Click();
            EXPECT_TRUE(run.waitForUnload());
        }
        EXPECT_TRUE(NoEntries(bin)) << "a whole run writes nothing beside the program";
        EXPECT_TRUE(QFileInfo::exists(user.config() + "/Mosaiko/Mosaiko.ini"));
    }
    {
        SCOPED_TRACE("a build, with its ReadMe.txt beside the program");
        // Written after the check for an empty program folder, which it would fail.
        prefix.write("bin/ReadMe.txt", "help");
        UserFolders user;
        EXPECT_EQ(AppPaths::ForProgramFolder(bin).settingsFolder, bin);
    }
}
