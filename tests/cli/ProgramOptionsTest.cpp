/*
 * Starts the built program as a child process and checks its exit status, output and error text
 * for help, version, refused and window options. RunProgram hides the display from the child,
 * gives it a runtime folder and returns an Outcome, whose status and texts the tests trust after
 * asserting that the run finished. The last test also starts a process of its own, waits for its
 * lock file, and points RunProgram at the same program and runtime folder while that copy is up.
 */
#include "tests/support/TempFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The defaults are what a run that timed out returns: not finished, and a status that matches none
// of the exit codes expected here. Output stays as raw bytes because the dialog test decodes it as
// a QDataStream.
struct Outcome {
    bool finished = false;
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the real program as a person would without a display: no X server, no Wayland, no
// platform asked for. A window started by mistake would end it with an abort.
// The program and the runtime folder may be given, to meet a copy that is running.
Outcome RunProgram(const QStringList& args, const QString& program = QStringLiteral(MOSAIKO_BINARY),
                   const QString& runtimeFolder = {})
{
    // Declared before the process, so it is destroyed after it. It is made even when the caller
    // names a runtime folder, and then goes unused.
    testsupport::TempFolder runtime;
    const QString runtimePath = runtimeFolder.isEmpty() ? runtime.path() : runtimeFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: a value such as offscreen inherited from the test machine
    // would let a window open without a display and hide the mistake.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(runtimePath);
    process.start(program, args);
    // A child that reads its standard input meets the end of it at once instead of waiting for the
    // time limit.
    process.closeWriteChannel();
    Outcome run;
    // This is false after 30 seconds, and also when the program could not be started; both return
    // the default Outcome. The second wait lets the killed child be gone before the QProcess is
    // destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // An abort counts as a crash exit, so it leaves finished false, and the exit code then has no
    // meaning.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}

TEST(ProgramOptions, HelpNamesTheWindowsOptionsAndCompose)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome run = RunProgram({QLatin1String(option)});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QString help = QString::fromUtf8(run.out);
        EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: Mosaiko [オプション]"))) << help.toStdString();
        for (const char* named : {"--version", "-display", "-platform", "--folder", "--pages", "--memo-file"})
            EXPECT_TRUE(help.contains(QLatin1String(named))) << named;
        // The line breaks on both sides require the compose usage to be a whole line of its own,
        // not part of a longer one.
        EXPECT_TRUE(help.contains(QStringLiteral("\n使い方: Mosaiko compose [オプション]\n")));
    }
}

TEST(ProgramOptions, VersionIsTheWindowsVersionTag)
{
    for (const char* option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const Outcome run = RunProgram({QLatin1String(option)});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, QByteArray("Mosaiko Version 0.0.2\n"));
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(ProgramOptions, AnUnknownOptionIsAUsageErrorWithoutAWindow)
{
    // The refused argument comes last in each case, because the check below looks for args.last()
    // in the message: "-platform offscreen --bogus" must be told about "--bogus". "--helpme" shows
    // that a known option's name is not matched as a prefix, and "-display" lacks its value.
    const QList<QStringList> cases{
        {QStringLiteral("--bogus")},
        {QStringLiteral("-x")},
        {QStringLiteral("-")},
        {QStringLiteral("--helpme")},
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")},
        {QStringLiteral("-display")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = RunProgram(args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Mosaiko: ")) && run.err.contains(args.last()))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("使い方は Mosaiko --help で表示されます。")));
    }
}

// Qt's own options and the window's dialog process still reach the window: a dialog process
// on the platform chosen, asked nothing, answers with no choice and ends.
TEST(ProgramOptions, QtsPlatformAndTheDialogProcessReachTheWindow)
{
    const Outcome run = RunProgram({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--file-dialog")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    QDataStream answer(run.out);
    // Starts non-empty so that an empty result comes from the read. The status tells an empty
    // answer from no answer: with no bytes to read, the stream would report ReadPastEnd.
    QString chosen = QStringLiteral("unread");
    answer >> chosen;
    EXPECT_EQ(answer.status(), QDataStream::Ok);
    EXPECT_TRUE(chosen.isEmpty());
}

// A copy that is running is neither called to the front nor waited for: help and version
// answer at once, as they do without one.
TEST(ProgramOptions, HelpAndVersionLeaveARunningCopyAlone)
{
    testsupport::TempFolder folder;
    testsupport::TempFolder runtime;
    // The XDG base directory specification asks for a runtime folder that its owner alone can
    // access.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString program = folder.file(QStringLiteral("Mosaiko"));
    const QString library = QFileInfo(QStringLiteral(MOSAIKO_BINARY)).dir().filePath(QStringLiteral("libmosaiko-window.so"));
    // QFile::copy carries the permissions over, so the copy can be executed. The same copy is
    // started below and handed to RunProgram.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MOSAIKO_BINARY), program));
    ASSERT_TRUE(QFile::copy(library, folder.file(QStringLiteral("libmosaiko-window.so"))));
    QProcess running;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    running.setProcessEnvironment(environment);
    running.start(program, {});
    const auto lockHeld = [&runtime] {
        return !QDir(runtime.path()).entryList({QStringLiteral("Mosaiko-*.lock")}, QDir::Files).isEmpty();
    };
    // Up to 300 waits of 50 ms give the copy about 15 seconds. Waiting on the process instead of
    // sleeping returns early if it dies, and the assertion below then reports the absent lock.
    for (int i = 0; i < 300 && !lockHeld(); ++i)
        running.waitForFinished(50);
    ASSERT_TRUE(lockHeld()) << "the running copy took no lock";

    const Outcome help = RunProgram({QStringLiteral("--help")}, program, runtime.path());
    const Outcome version = RunProgram({QStringLiteral("--version")}, program, runtime.path());
    // The copy is ended before the results are asserted, since a failed ASSERT leaves the test at
    // once.
    running.terminate();
    EXPECT_TRUE(running.waitForFinished(10000));
    ASSERT_TRUE(help.finished && version.finished);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("使い方: Mosaiko"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QByteArray("Mosaiko Version 0.0.2\n"));
}
