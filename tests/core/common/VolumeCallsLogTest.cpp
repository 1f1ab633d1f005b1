/*
 * Takes one mounted file system from answering to stopped and back, reading a single log capture
 * at each stage, so the line about its return is looked for at index 1, after the one about the
 * stop.
 */
#include "core/common/VolumeCalls.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoppableMount.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A volume that stops answering is logged once, and again when it answers.
TEST(VolumeCalls, AVolumeThatDoesNotAnswerIsLoggedAndSoIsItsReturn)
{
    // Before anything starts a worker thread.
    testsupport::StoppableMount mount;
    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << mount.unavailable().toStdString();
    const testsupport::LogCapture log;
    const QString file = mount.point() + QStringLiteral("/card.bmp");
    // The file is never created, so the result is false in every state and only the log tells a
    // missing file from a silent volume.
    ASSERT_FALSE(VolumeCalls::PathExists(file));
    ASSERT_TRUE(log.of("mosaiko.files").isEmpty());

    mount.stop();
    EXPECT_FALSE(VolumeCalls::PathExists(file));
    EXPECT_FALSE(VolumeCalls::PathExists(file));
    const QStringList stuck = log.of("mosaiko.files");
    ASSERT_EQ(stuck.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(stuck[0].startsWith(QStringLiteral("volume %1 did not answer").arg(mount.point())))
        << stuck[0].toStdString();

    // Connected before the resume, since a spy does not count signals emitted earlier.
    QSignalSpy answered(&VolumeCalls::Answers(), &VolumeCalls::Notifier::answered);
    mount.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.count() > 0; }, 10000));
    // value(1) gives an empty string when there is no second line, so the test fails here instead
    // of reading out of range.
    EXPECT_EQ(log.of("mosaiko.files").value(1), QStringLiteral("volume %1 answers again").arg(mount.point()));
}

}
