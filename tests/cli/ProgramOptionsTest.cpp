#include "cli/ComposeCommand.h"
#include "tests/support/TempFolder.h"

#include <QDataStream>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool finished = false;
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the real program as a person would without a display: no X server, no Wayland, no
// platform asked for. A window started by mistake would end it with an abort.
Outcome RunProgram(const QStringList& args)
{
    testsupport::TempFolder runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(runtime.path());
    process.start(QStringLiteral(MOSAIKO_BINARY), args);
    process.closeWriteChannel();
    Outcome run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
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
        EXPECT_EQ(run.status, cli::UsageError);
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
    QString chosen = QStringLiteral("unread");
    answer >> chosen;
    EXPECT_EQ(answer.status(), QDataStream::Ok);
    EXPECT_TRUE(chosen.isEmpty());
}
