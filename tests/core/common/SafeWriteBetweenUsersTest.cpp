/*
 * Checks SafeWrite between real accounts: which links a write follows, which files it refuses or
 * replaces, and which leftovers it removes. The BetweenUsers fixture runs as root, switches the
 * kernel's link protection on, and makes two accounts and a shared sticky folder; without root its
 * tests are skipped. Each write under test happens in a forked child that has taken an account's
 * ids, and its results come back as bits or an error number in the exit status. The parent, still
 * root, then inspects the files, their owners and their modes.
 */
#include "core/common/Log.h"
#include "core/common/SafeWrite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempFolder;

namespace {

QByteArray native(const QString& path)
{
    // The bytes are a temporary, so callers use constData() within the same full expression only.
    return QFile::encodeName(path);
}

bool run(const QString& program, const QStringList& arguments)
{
    // execute gives a negative number when the program cannot be started or crashes, so those
    // count as failure too.
    return QProcess::execute(program, arguments) == 0;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and matches no
    // content the tests expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList everything(const QString& folder)
{
    // Hidden brings in names that start with a dot, such as a write's leftovers, and System brings
    // in links whose target is missing. Without them the comparisons of whole folders would
    // overlook both.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A real local account with a home folder for the length of a test, removed afterwards.
class LocalAccount {
public:
    // The role keeps the two accounts of one test apart and the process id those of test programs
    // running at once, as in mosaiko-user-1234.
    explicit LocalAccount(const char* role) : m_name(QStringLiteral("mosaiko-%1-%2").arg(QLatin1String(role)).arg(::getpid()))
    {
        if (!run(QStringLiteral("useradd"), {QStringLiteral("--create-home"), QStringLiteral("--shell"),
                                              QStringLiteral("/usr/sbin/nologin"), m_name}))
            return;
        // Set before the lookup, so that the destructor removes the account even when getpwnam
        // finds no entry.
        m_created = true;
        if (const passwd* entry = ::getpwnam(m_name.toLocal8Bit().constData())) {
            m_uid = entry->pw_uid;
            m_gid = entry->pw_gid;
            m_home = QString::fromLocal8Bit(entry->pw_dir);
        }
    }
    // Every process of the account was a child that runAs waited for: none is left to end.
    ~LocalAccount()
    {
        if (!m_created)
            return;
        EXPECT_TRUE(run(QStringLiteral("userdel"), {QStringLiteral("--remove"), m_name})) << m_name.toStdString();
        EXPECT_EQ(::getpwnam(m_name.toLocal8Bit().constData()), nullptr) << m_name.toStdString();
        EXPECT_FALSE(!m_home.isEmpty() && QFileInfo::exists(m_home)) << m_home.toStdString();
    }
    LocalAccount(const LocalAccount&) = delete;
    LocalAccount& operator=(const LocalAccount&) = delete;

    // The home is filled in only after both useradd and the lookup succeeded, so an empty one
    // means the account cannot be used.
    bool made() const { return !m_home.isEmpty(); }
    uid_t uid() const { return m_uid; }
    QString home() const { return m_home; }

    // Runs work in a child process that has this account's ids and nothing more; the child's
    // exit status is work's result (255 when the ids could not be taken).
    int runAs(const std::function<int()>& work) const
    {
        // The child works on a copy of the memory: whatever work changes in captured variables is
        // lost, and only the low 8 bits of its result come back. The child leaves through _exit,
        // so it never returns into the test and runs none of the parent's destructors, which would
        // delete the accounts.
        const pid_t child = ::fork();
        if (child == 0) {
            // The order matters: once the user id is given up, the right to change groups is gone.
            // Setting the real, effective and saved ids together leaves no way back to root.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(m_gid, m_gid, m_gid) != 0 ||
                ::setresuid(m_uid, m_uid, m_uid) != 0)
                ::_exit(255);
            ::_exit(work());
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return 255;
        // A child ended by a signal has no exit status and is reported as 255, like a failed fork.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    }

    // A file of the account's own in its home.
    QString file(const QString& name, const QByteArray& content, mode_t mode = 0644) const
    {
        const QString path = m_home + '/' + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
        out.close();
        // The file was created by root, so it has to be handed over to the account.
        EXPECT_EQ(::chown(native(path).constData(), m_uid, m_gid), 0);
        // Set explicitly, because the mode at creation depends on the umask of the test process.
        EXPECT_EQ(::chmod(native(path).constData(), mode), 0);
        return path;
    }

private:
    const QString m_name;
    bool m_created = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_home;
};

// fs.protected_symlinks switched on for the length of a test, then restored. The setting is
// the machine's: a lock keeps tests of other processes from restoring it in between.
class ProtectedSymlinks {
public:
    ProtectedSymlinks() : m_lock(takeLock()), m_before(read()) { EXPECT_TRUE(write("1")); }
    ~ProtectedSymlinks()
    {
        // The old value goes back while the lock is still held; closing the descriptor afterwards
        // releases it.
        EXPECT_TRUE(write(m_before));
        EXPECT_EQ(read(), m_before);
        ::close(m_lock);
    }
    ProtectedSymlinks(const ProtectedSymlinks&) = delete;
    ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

private:
    static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
    static int takeLock()
    {
        // O_CLOEXEC keeps programs started later, such as useradd, from inheriting the descriptor
        // and with it the lock. O_NOFOLLOW refuses a link under the lock's name.
        const int fd = ::open("/tmp/mosaiko-tests-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        EXPECT_GE(fd, 0);
        // Waits until any other process holding the lock has let go.
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
    static QByteArray read()
    {
        QFile file(QString::fromLatin1(Setting));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    static bool write(const QByteArray& value)
    {
        QFile file(QString::fromLatin1(Setting));
        // An empty value, which is what a failed read gives, is reported as a failure and not
        // written. The flush hands the bytes to the kernel here, so that its refusal shows in the
        // result.
        return !value.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(value + '\n') > 0 && file.flush();
    }
    // Has to stay declared before m_before: the old value may be read only under the lock, or
    // another process's temporary "1" could be taken for it.
    const int m_lock;
    const QByteArray m_before;
};

// Two real accounts, the user and another one, and a shared sticky folder everybody may
// write, like /tmp, with the kernel's protection of links switched on.
class BetweenUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "making accounts needs root";
        // Both accounts must be able to pass through this folder to reach those inside it.
        ASSERT_EQ(::chmod(native(m_root.path()).constData(), 0755), 0);
        m_protection.emplace();
        user.emplace("user");
        other.emplace("other");
        ASSERT_TRUE(user->made() && other->made());
        shared = makeFolder(QStringLiteral("shared"), 0, 01777);
    }

    // A folder of the given owner and mode beside the shared one.
    QString makeFolder(const QString& name, uid_t owner, mode_t mode) const
    {
        const QString folder = m_root.file(name);
        EXPECT_TRUE(QDir().mkdir(folder));
        EXPECT_EQ(::chown(native(folder).constData(), owner, owner), 0);
        // mkdir's mode is subject to the umask, so the exact bits, the sticky one included, are
        // set afterwards.
        EXPECT_EQ(::chmod(native(folder).constData(), mode), 0);
        return folder;
    }

    static void plant(const QString& link, const QString& target, uid_t owner)
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(QFile::link(target, link));
        // lchown changes the owner of the link itself, where chown would follow it and give away
        // the target.
        ASSERT_EQ(::lchown(native(link).constData(), owner, owner), 0);
    }

    TempFolder m_root;
    std::optional<ProtectedSymlinks> m_protection;
    // Declared last, so that the accounts go before the setting is restored.
    std::optional<LocalAccount> user;
    std::optional<LocalAccount> other;
    QString shared;
};

TEST_F(BetweenUsers, AnotherUsersLinkInASharedFolderNeverReachesTheUsersFiles)
{
    const QByteArray shellSetup = "export PATH=$HOME/bin:$PATH\n";
    const QString bashrc = user->file(QStringLiteral(".bashrc"), shellSetup);
    const QString picture = user->file(QStringLiteral("picture.png"), "precious picture");
    const QString notThere = user->home() + QStringLiteral("/planted.html");
    const auto at = [this](const char* name) { return native(shared + '/' + QLatin1String(name)); };
    // The other account makes the links itself, so they carry its ownership; 0 means all three
    // were made.
    ASSERT_EQ(other->runAs([&] {
        return ::symlink(native(bashrc).constData(), at("Mosaiko.ini").constData()) == 0 &&
                       ::symlink(native(picture).constData(), at("~tmp.bmp").constData()) == 0 &&
                       ::symlink(native(notThere).constData(), at("aboutblank.html").constData()) == 0
                   ? 0
                   : 1;
    }),
              0);

    // One bit for each write: 1 for the settings file, 2 and 4 for the scratch files. The |
    // operator does not short-circuit, so all three are tried, and 0 means that each was refused.
    const int written = user->runAs([&] {
        return int(SafeWrite::WriteFile(QFile::decodeName(at("Mosaiko.ini")), "window_x=0\r\n")) |
               int(SafeWrite::WriteScratchFile(QFile::decodeName(at("~tmp.bmp")), "BM")) << 1 |
               int(SafeWrite::WriteScratchFile(QFile::decodeName(at("aboutblank.html")), "<html>")) << 2;
    });

    EXPECT_EQ(written, 0) << "a write went through another user's link";
    EXPECT_EQ(contentOf(bashrc), shellSetup);
    EXPECT_EQ(contentOf(picture), QByteArray("precious picture"));
    // A write through the third link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(notThere));
    // Exactly the three planted names, so no temporary file stayed behind. The sort goes by
    // character code, which puts the capital M first and ~ last.
    EXPECT_EQ(everything(shared), (QStringList{QStringLiteral("Mosaiko.ini"), QStringLiteral("aboutblank.html"),
                                               QStringLiteral("~tmp.bmp")}));
    // The links are still links: a refused write must not replace them with files either.
    for (const QString& name : everything(shared))
        EXPECT_TRUE(QFileInfo(shared + '/' + name).isSymLink()) << name.toStdString();
}

TEST_F(BetweenUsers, ALinkIsFollowedExactlyWhereTheKernelFollowsIt)
{
    enum Owner { Root, User, Other };
    const auto uidOf = [this](Owner owner) { return owner == Root ? 0 : owner == User ? user->uid() : other->uid(); };
    // With the protection on, a link in a sticky folder that everybody may write is followed only
    // if it belongs to the user following it or to the folder's owner. Root's link in the other
    // account's folder meets neither condition and is refused; the last two rows each lack one
    // property of such a folder, so the rule does not apply.
    const struct {
        const char* name;
        Owner folderOwner;
        mode_t folderMode;
        Owner linkOwner;
        bool followed;
    } cases[] = {
        {"the user's own link in a shared sticky folder", Root, 01777, User, true},
        {"another user's link in a shared sticky folder", Root, 01777, Other, false},
        {"root's link in another user's shared sticky folder", Other, 01777, Root, false},
        {"the folder owner's link in its shared sticky folder", Other, 01777, Other, true},
        {"another user's link in a folder everybody writes, not sticky", Root, 0777, Other, true},
        {"another user's link in a sticky folder only its owner writes", Root, 01755, Other, true},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = user->file(QStringLiteral("target-%1.ini").arg(i), "old");
        // The counter advances here, after the target has used it, so target and folder of a case
        // share a number.
        const QString folder = makeFolder(QStringLiteral("case-%1").arg(i++), uidOf(c.folderOwner), c.folderMode);
        const QString link = folder + QStringLiteral("/Mosaiko.ini");
        plant(link, target, uidOf(c.linkOwner));

        // Bit 0 is whether the kernel opened the link, bit 1 whether the write succeeded, so 3
        // means both followed it and 0 that both refused. The open comes first and shows the
        // kernel's answer before the write can change anything.
        const int result = user->runAs([&] {
            const int opened = ::open(native(link).constData(), O_RDONLY);
            return int(opened >= 0) | int(SafeWrite::WriteFile(link, "new")) << 1;
        });

        EXPECT_EQ(result & 1, int(c.followed)) << "the kernel's own verdict";
        EXPECT_EQ(result >> 1, int(c.followed)) << "the write's verdict";
        EXPECT_EQ(contentOf(target), c.followed ? QByteArray("new") : QByteArray("old"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The link is the only entry: the write left no temporary file beside it.
        EXPECT_EQ(everything(folder), QStringList{QStringLiteral("Mosaiko.ini")});
    }

    SCOPED_TRACE("a chain of links through another user's link in a shared folder");
    const QString target = user->file(QStringLiteral("chained.ini"), "old");
    plant(shared + QStringLiteral("/middle"), target, other->uid());
    plant(user->home() + QStringLiteral("/first"), shared + QStringLiteral("/middle"), user->uid());
    // The first link is the user's own and lies in the user's home, but it leads to the other
    // account's link in the sticky folder. The chain has to be refused for its second step.
    EXPECT_EQ(user->runAs([&] { return int(SafeWrite::WriteFile(user->home() + QStringLiteral("/first"), "new")); }), 0);
    EXPECT_EQ(contentOf(target), QByteArray("old"));
}

TEST_F(BetweenUsers, AFileTheUserMayNotWriteStaysAsItIs)
{
    // The home folder is the user's own, so a new file could be renamed over this one in spite of
    // its mode. The refusal has to come from the file's own permissions.
    const QString readOnly = user->file(QStringLiteral("Mosaiko.ini"), "read-only settings", 0444);
    const QString readOnlyPicture = user->file(QStringLiteral("card.png"), "read-only picture", 0444);
    plant(user->home() + QStringLiteral("/link.png"), readOnlyPicture, user->uid());
    const QString rootsFile = user->home() + QStringLiteral("/roots.png");
    {
        // Created by the test process, so this file belongs to root although it lies in the user's
        // home.
        QFile file(rootsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("root's picture") > 0);
    }
    const QStringList before = everything(user->home());

    // The child's status: the write's error number, with 128 added when the log missed its reason.
    for (const QString& path : {readOnly, user->home() + QStringLiteral("/link.png"), rootsFile}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(user->runAs([&] {
            // Made inside the child, whose messages the parent's memory never receives.
            const testsupport::LogCapture log;
            if (SafeWrite::WriteFile(path, "new"))
                return 0;
            const bool logged = log.of("mosaiko.files").join(u'\n').contains(SystemErrorText(SafeWrite::LastError()));
            return SafeWrite::LastError() + (logged ? 0 : 128);
        }),
                  EACCES);
    }

    EXPECT_EQ(contentOf(readOnly), QByteArray("read-only settings"));
    EXPECT_EQ(contentOf(readOnlyPicture), QByteArray("read-only picture"));
    EXPECT_EQ(contentOf(rootsFile), QByteArray("root's picture"));
    // The same names as before, so the refused writes left nothing behind.
    EXPECT_EQ(everything(user->home()), before);
}

// A folder the user may write can hold another account's file, which the write then replaces:
// the new file is the user's, with the user's own mode, never the old file's 0777 that would
// let everybody change it. The user's own file keeps its mode.
TEST_F(BetweenUsers, AnotherAccountsFileReplacedTakesTheUsersOwnMode)
{
    const QString folder = makeFolder(QStringLiteral("users"), user->uid(), 0755);
    const QString others = folder + QStringLiteral("/card.png");
    const QString own = folder + QStringLiteral("/own.png");
    for (const auto& [path, owner] : {std::pair{others, other->uid()}, std::pair{own, user->uid()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        file.close();
        ASSERT_EQ(::chown(native(path).constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(native(path).constData(), 0777), 0);
    }

    // The umask is set in the child only and leaves the test process as it was. The result 3 means
    // that both writes succeeded.
    EXPECT_EQ(user->runAs([&] {
        ::umask(027);
        return int(SafeWrite::WriteFile(others, "new")) | int(SafeWrite::WriteFile(own, "mine")) << 1;
    }),
              3);

    struct stat replaced {};
    ASSERT_EQ(::stat(native(others).constData(), &replaced), 0);
    EXPECT_EQ(replaced.st_uid, user->uid());
    // A new file's usual 0666 without the bits of umask 027 gives 0640.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(contentOf(others), QByteArray("new"));
    struct stat kept {};
    ASSERT_EQ(::stat(native(own).constData(), &kept), 0);
    // The umask would have cut this mode as well, had the write not carried the old one over.
    EXPECT_EQ(kept.st_mode & 07777, 0777u);
    EXPECT_EQ(contentOf(own), QByteArray("mine"));
}

TEST_F(BetweenUsers, AWriteRemovesOnlyTheUsersOwnLeftovers)
{
    // The two names differ in their last digit only, so ownership is what tells the leftovers
    // apart.
    const QString mine = shared + QStringLiteral("/.mosaiko-write-2147483647-1");
    const QString others = shared + QStringLiteral("/.mosaiko-write-2147483647-2");
    for (const auto& [path, owner] : {std::pair{mine, user->uid()}, std::pair{others, other->uid()}}) {
        QFile(path).open(QIODevice::WriteOnly);
        ASSERT_EQ(::chown(native(path).constData(), owner, owner), 0);
    }

    // A write of an unrelated name in the same folder is what triggers the removal. It must
    // succeed even though the other account's leftover stays.
    EXPECT_EQ(user->runAs([&] { return int(SafeWrite::WriteFile(shared + QStringLiteral("/card.png"), "png")); }), 1);

    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(others));
}

}
