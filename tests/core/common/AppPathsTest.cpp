/*
 * Checks which folders AppPaths::ForProgramFolder picks for settings, temporary files and saved
 * pictures, using real directories. The tests go from a writable program folder to unwritable
 * ones, then to the fallbacks for user folders that are missing or unusable, and last to the
 * lookup of ReadMe.txt. A UserFolders object is made, and the environment changed, before each
 * ForProgramFolder call. Conditions that need a mount or effective permissions are left out where
 * the environment cannot provide them.
 */
#include "core/common/AppPaths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iostream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

using testsupport::FolderBelowAFile;
using testsupport::NoEntries;
using testsupport::TempFolder;
using testsupport::UserFolders;

namespace {

// A read-only file system mounted over a fresh folder while it lives; needs the right to mount.
struct ReadOnlyMount {
    TempFolder folder;
    // Has to stay declared after folder, whose path it uses: members are initialised in
    // declaration order. A refused mount leaves false, and the tests check that before relying on
    // it.
    bool mounted = ::mount("tmpfs", folder.path().toLocal8Bit().constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    ~ReadOnlyMount()
    {
        // This body runs before folder is destroyed, so the mount is gone by then; MNT_DETACH
        // detaches it even while something still uses it.
        if (mounted)
            ::umount2(folder.path().toLocal8Bit().constData(), MNT_DETACH);
    }
};

// A folder whose permissions forbid writing; root writes there all the same.
struct NoWritePermission {
    TempFolder folder;
    NoWritePermission() { QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); }
    ~NoWritePermission()
    {
        // Gives the write permission back before the folder member is destroyed.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

}

TEST(AppPaths, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    UserFolders user;
    TempFolder program;
    const QString folder = program.path() + '/';
    const AppPaths paths = AppPaths::ForProgramFolder(folder);
    EXPECT_EQ(paths.settingsFolder, folder);
    EXPECT_EQ(paths.tempFolder, folder);
    EXPECT_EQ(paths.saveFolder, folder);
    EXPECT_TRUE(NoEntries(folder)) << "the probe is removed again";
    EXPECT_TRUE(NoEntries(user.config()));
}

TEST(AppPaths, AnUnwritableProgramFolderUsesTheUsersOwnFolders)
{
    TempFolder belowAFile;
    ReadOnlyMount readOnly;
    NoWritePermission noPermission;
    const struct {
        const char* name;
        QString folder;
        // Whether the folder really is unwritable here. Nothing can be created below a regular
        // file, even by root, but the other two cases depend on the rights of the process.
        bool unwritable;
    } cases[] = {
        {"below a regular file", FolderBelowAFile(belowAFile), true},
        {"on a read-only mount", readOnly.folder.path() + '/', readOnly.mounted},
        {"without write permission", noPermission.folder.path() + '/', !FolderWritable(noPermission.folder.path())},
    };
    for (const auto& c : cases) {
        if (!c.unwritable) {
            // Printed instead of GTEST_SKIP, which would leave the whole test and drop the
            // remaining cases.
            std::cout << "[ SKIPPED  ] " << c.name << ": this environment cannot make such a folder\n";
            continue;
        }
        // Made anew for each case, so that folders created for one cannot satisfy the checks of
        // the next.
        UserFolders user;
        const AppPaths paths = AppPaths::ForProgramFolder(c.folder);
        EXPECT_EQ(paths.settingsFolder, user.config() + "/Mosaiko/") << c.name;
        EXPECT_EQ(paths.tempFolder, user.runtime() + "/Mosaiko/") << c.name;
        EXPECT_EQ(paths.saveFolder, user.pictures() + '/') << c.name;
        // The folder must have been created, not just named.
        EXPECT_TRUE(QFileInfo(paths.settingsFolder).isDir()) << c.name;
        EXPECT_TRUE(FolderWritable(paths.tempFolder)) << c.name;
    }
}

TEST(AppPaths, FallbacksOfAnInstalledCopy)
{
    TempFolder program;
    const QString unwritable = FolderBelowAFile(program);
    {
        SCOPED_TRACE("no Pictures folder: the save dialog starts at home");
        UserFolders user;
        ASSERT_TRUE(QDir(user.pictures()).removeRecursively());
        EXPECT_EQ(AppPaths::ForProgramFolder(unwritable).saveFolder, user.home() + '/');
    }
    // Declared outside the block below because its state decides whether that block runs at all.
    ReadOnlyMount readOnlyTmp;
    if (readOnlyTmp.mounted) {
        SCOPED_TRACE("no usable runtime folder: temporary files go to the cache");
        UserFolders user;
        TempFolder elsewhere;
        // Neither the session's folder nor the one Qt would make in the temporary folder.
        user.set("XDG_RUNTIME_DIR", FolderBelowAFile(elsewhere) + "runtime");
        user.set("TMPDIR", readOnlyTmp.folder.path());
        EXPECT_EQ(AppPaths::ForProgramFolder(unwritable).tempFolder, user.cache() + "/Mosaiko/");
    }
    {
        SCOPED_TRACE("in the temporary folder a link, which anybody can put there, stands for the runtime folder");
        UserFolders user;
        TempFolder tmp;
        TempFolder linkedTo;
        user.set("TMPDIR", tmp.path());
        // Without this variable Qt turns to a folder named runtime-<user name> in the temporary
        // folder, which is where the link is put.
        qunsetenv("XDG_RUNTIME_DIR");
        // Owner-only permissions are what a runtime folder needs, so the link itself is the only
        // thing left to refuse.
        ASSERT_TRUE(QFile::setPermissions(linkedTo.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(QFile::link(linkedTo.path(), tmp.file("runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name))));
        const AppPaths paths = AppPaths::ForProgramFolder(unwritable);
        EXPECT_EQ(paths.tempFolder, user.cache() + "/Mosaiko/");
        // Qt reports the owner's rights a second time as the User flags when the current user owns
        // the folder, so this is mode 0700: nothing for group or others.
        EXPECT_EQ(QFile::permissions(paths.tempFolder),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_TRUE(NoEntries(linkedTo.path()));
    }
}

TEST(ReadMePath, BesideTheProgramFirstThenWhereItIsInstalled)
{
    const struct {
        const char* name;
        bool beside;
        bool installed;
        const char* expected;
    } cases[] = {
        {"beside only", true, false, "prefix/bin/ReadMe.txt"},
        {"installed only", false, true, "prefix/share/mosaiko/ReadMe.txt"},
        {"both", true, true, "prefix/bin/ReadMe.txt"},
        {"neither: the path beside, which help reports as missing", false, false, "prefix/bin/ReadMe.txt"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        // Both folders exist in every case; only the presence of the file differs.
        ASSERT_TRUE(QDir().mkpath(root.file("prefix/bin")));
        ASSERT_TRUE(QDir().mkpath(root.file("prefix/share/mosaiko")));
        if (c.beside)
            root.write("prefix/bin/ReadMe.txt", "beside");
        if (c.installed)
            root.write("prefix/share/mosaiko/ReadMe.txt", "installed");
        EXPECT_EQ(ReadMePath(root.file("prefix/bin/")), root.file(c.expected)) << c.name;
    }
}
