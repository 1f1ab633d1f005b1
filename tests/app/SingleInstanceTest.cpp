/*
 * Checks that a live run holding the lock makes later starts with the same folder and key give
 * way, and that they call the running one to the front. Several runs are played inside this one
 * process by SingleInstance objects sharing a folder and Key, where the first must stay alive
 * while the next is made. The lock alone decides who is refused; calls are answered after
 * AnswerCalls(), and ActivationRequested arrives through the event loop, so tests wait for it. A
 * fresh TempFolder keeps one scenario's lock from another's.
 */
#include "app/SingleInstance.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::LoadedForm;
using testsupport::TempFolder;
using testsupport::UserFolders;

namespace {

const QString Key = QStringLiteral("0123456789abcdef");

// Has to match the name SingleInstance gives its lock, or the stale locks below would be left
// where it never looks.
QString LockPath(const QString& folder)
{
    return folder + QStringLiteral("/Mosaiko-") + Key + QStringLiteral(".lock");
}

// The PID of a process that has ended.
qint64 DeadPid()
{
    // The child leaves through _exit(), which skips the exit handlers and buffered output copied
    // from the test process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Until it is reaped, an ended child keeps its PID as a zombie and would still count as
    // existing.
    waitpid(child, nullptr, 0);
    return child;
}

// A lock as a run that crashed leaves it: made by this process, then given a dead PID.
void LeaveStaleLock(const QString& folder)
{
    // Filled inside the block and written back after it, because QLockFile removes its file when
    // destroyed.
    QByteArray bytes;
    {
        QLockFile lock(LockPath(folder));
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(LockPath(folder));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    const qsizetype endOfPid = bytes.indexOf('\n');
    ASSERT_GT(endOfPid, 0);
    // The PID is the first line; the rest stays as QLockFile wrote it. A file starting "4711\n",
    // with 4805 as the dead PID, then starts "4805\n".
    bytes.replace(0, endOfPid, QByteArray::number(DeadPid()));
    QFile file(LockPath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

TEST(SingleInstance, OnlyALiveHolderMeansAlreadyRunning)
{
    TempFolder runtime;
    // A path below a regular file cannot become a folder for any account, root included, unlike
    // one closed by permissions alone.
    runtime.write(QStringLiteral("plain-file"), "x");
    struct Case {
        const char* name;
        QString folder;
        bool refused;
    } cases[] = {
        {"no runtime folder at all", QString(), false},
        {"a folder that cannot be made or written", runtime.file(QStringLiteral("plain-file/runtime")), false},
        {"a usable folder", runtime.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // It stays alive to the end of the round, so the second instance meets a held lock
        // wherever one could be taken.
        SingleInstance first(c.folder, Key);
        ASSERT_FALSE(first.anotherRunning());
        SingleInstance second(c.folder, Key);
        EXPECT_EQ(second.anotherRunning(), c.refused);
    }
    EXPECT_EQ(runtime.read(QStringLiteral("plain-file")), "x");
}

TEST(SingleInstance, StaleLockOfAnEndedRunIsTakenOver)
{
    const std::function<void(const QString&)> leftBehind[] = {
        LeaveStaleLock,
        // Ended while making the lock: an empty file.
        [](const QString& folder) { QFile(LockPath(folder)).open(QIODevice::WriteOnly); },
    };
    for (const auto& leave : leftBehind) {
        TempFolder runtime;
        leave(runtime.path());
        SingleInstance run(runtime.path(), Key);
        EXPECT_FALSE(run.anotherRunning());
        QFile lock(LockPath(runtime.path()));
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        // Our own PID in the file shows that the lock was rewritten, not merely ignored.
        EXPECT_EQ(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        SingleInstance later(runtime.path(), Key);
        EXPECT_TRUE(later.anotherRunning());
    }
}

TEST(SingleInstance, SecondStartCallsTheRunningOneAndTakesOverAStaleServer)
{
    TempFolder runtime;
    // A server file left by a crashed run stands where the server belongs.
    runtime.write(QStringLiteral("Mosaiko-") + Key + QStringLiteral(".socket"), "");
    SingleInstance running(runtime.path(), Key);
    QSignalSpy called(&running, &SingleInstance::ActivationRequested);
    ASSERT_FALSE(running.anotherRunning());
    // Refused before the running one answers calls: the lock decides.
    EXPECT_TRUE(SingleInstance(runtime.path(), Key).anotherRunning());
    running.AnswerCalls();
    SingleInstance second(runtime.path(), Key);
    EXPECT_TRUE(second.anotherRunning());
    EXPECT_TRUE(called.wait(5000));
    // One signal in all, though two starts were refused.
    EXPECT_EQ(called.size(), 1);
}

TEST(SingleInstance, ABurstOfCallsBringsTheWindowForwardOnce)
{
    TempFolder runtime;
    SingleInstance running(runtime.path(), Key);
    ASSERT_FALSE(running.anotherRunning());
    running.AnswerCalls();
    QSignalSpy called(&running, &SingleInstance::ActivationRequested);
    // Each temporary plays a complete second start, gone at the end of its statement.
    const auto callTimes = [&](int times) {
        for (int i = 0; i < times; ++i)
            SingleInstance(runtime.path(), Key).anotherRunning();
    };
    callTimes(300);
    EXPECT_TRUE(called.wait(5000));
    // The rest of the burst is taken without raising the window again.
    QTest::qWait(100);
    EXPECT_EQ(called.size(), 1);
    // After a quiet spell a call is a new request.
    QTest::qWait(700);
    callTimes(1);
    EXPECT_TRUE(called.wait(5000));
    EXPECT_EQ(called.size(), 2);
}

TEST(SingleInstance, SecondStartBringsTheHiddenWindowBack)
{
    TempFolder folder;
    LoadedForm first(folder.exePath());
    first.form.hide();  // as the tray's left click hides it
    LoadedForm second(folder.exePath());
    // This has to stop the test on failure, as front() on an empty list is undefined.
    ASSERT_EQ(second.scripted.messages.shown.size(), 1u);
    EXPECT_EQ(second.scripted.messages.shown.front().prompt, QStringLiteral("既に起動しています。"));
    ASSERT_TRUE(testsupport::Eventually([&] { return first.form.isVisible(); }));
    EXPECT_FALSE(first.form.isMinimized());
    EXPECT_FALSE(second.form.isVisible());
}

TEST(SingleInstance, AFolderSomebodyElseMadeInTmpDoesNotSwitchTheLockOff)
{
    // Without XDG_RUNTIME_DIR Qt would take "runtime-USER" in the temporary folder, which any
    // local account can make first: the lock goes to the user's cache, whatever is there.
    const QString squatted = QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    const auto native = [](const QString& path) { return QFile::encodeName(path); };
    // Must differ from the account running the tests; giving files to it takes root's rights.
    constexpr uid_t OtherUid = 4242;
    const struct {
        const char* name;
        std::function<void(const QString&, const QString&)> squat;  // (folder, a private folder elsewhere)
    } cases[] = {
        {"nobody made it first", [](const QString&, const QString&) {}},
        {"another account made it",
         [&](const QString& folder, const QString&) {
             ASSERT_EQ(::mkdir(native(folder).constData(), 0700), 0);
             ASSERT_EQ(::chown(native(folder).constData(), OtherUid, OtherUid), 0);
         }},
        {"it is open to everybody",
         [&](const QString& folder, const QString&) {
             ASSERT_EQ(::mkdir(native(folder).constData(), 0700), 0);
             // A separate chmod(), because mkdir() takes the umask off its mode: 0777 under 022
             // would become 0755.
             ASSERT_EQ(::chmod(native(folder).constData(), 0777), 0);
         }},
        {"another account's link to a private folder of the user's",
         [&](const QString& folder, const QString& elsewhere) {
             ASSERT_EQ(::symlink(native(elsewhere).constData(), native(folder).constData()), 0);
             // lchown() changes the link itself; chown() would follow it and give away the private
             // folder instead.
             ASSERT_EQ(::lchown(native(folder).constData(), OtherUid, OtherUid), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders user;
        TempFolder tmp;
        TempFolder elsewhere;
        user.set("TMPDIR", tmp.path());
        qunsetenv("XDG_RUNTIME_DIR");
        c.squat(tmp.file(squatted), elsewhere.path());

        const QString folder = SingleInstance::RuntimeFolder();
        EXPECT_EQ(folder, user.cache() + QStringLiteral("/Mosaiko"));
        SingleInstance first(folder, Key);
        ASSERT_FALSE(first.anotherRunning());
        SingleInstance second(folder, Key);
        EXPECT_TRUE(second.anotherRunning());
        // A lock written through the link would show up here.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        struct stat status {};
        // lstat() describes a link itself and not its target, so a link in the folder's place
        // would not pass as private. The mask below drops the file type: 040700 & 07777 is 0700.
        ASSERT_EQ(::lstat(native(folder).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
    }
}
