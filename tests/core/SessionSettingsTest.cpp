/*
 * Runs settings text held in memory through settings::Read into a real Session and checks which
 * lines are taken, which one is refused and what reaches the window's callback. Lines builds the
 * bytes and StartUp does the whole reading in its constructor, so most tests only inspect its
 * session, window and reading afterwards. After a refused line StartUp also calls TakeKept, so the
 * expected values are the outcome of both passes.
 */
#include "core/Session.h"
#include "core/settings/SettingsFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using core::Session;

namespace {

// Two drives in the list, as the window would have them.
constexpr int DriveCount = 2;

QByteArray Lines(std::initializer_list<QByteArrayView> lines)
{
    QByteArray bytes;
    // The last line is ended too, so {"a=1", "b=2"} becomes "a=1\r\nb=2\r\n".
    for (QByteArrayView line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

// What a start-up takes from a file: a reading, and after a line it refuses, the fresh
// write's values read again.
struct StartUp {
    Session session;
    std::vector<std::pair<settings::Key, double>> window;
    settings::Reading reading;

    // Taken by value because QBuffer works on a non-const array that has to outlive it.
    explicit StartUp(QByteArray file)
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        settings::Target target{session, DriveCount, [this](settings::Key key, double value) { window.emplace_back(key, value); },
                                {}, {}};
        settings::LineReader reader(buffer);
        reading = settings::Read(reader, target);
        // stoppedAt counts lines from 1, and 0 means that none was refused.
        if (reading.stoppedAt)
            settings::TakeKept(reading.kept, target);
    }
};

struct Case {
    const char* name;
    QByteArray file;
    int stoppedAt;
    int drive;
    core::PageChoice pages;
    QString memo;
};

const QString A = QStringLiteral("a");
const QString DefaultMemo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");

const Case Cases[] = {
    {"a drive outside the list is dropped, the lines behind it are taken", Lines({"drivesd=40", "bmpuse1=1", "qrtext=a"}), 1, 0,
     {1, 0}, A},
    {"an emptied memo gives the default memo", Lines({"bmpuse1=1", "qrtext="}), 0, 0, {1, 0}, DefaultMemo},
    {"no memo line gives the default memo", Lines({"drivesd=1", "bmpuse2=1"}), 0, 1, {0, 1}, DefaultMemo},
    {"a malformed line is dropped, the lines behind it are taken", Lines({"bmpuse1=1", "window_w", "bmpuse2=2", "qrtext=a"}), 2,
     0, {1, 2}, A},
    {"a check value out of range keeps the value before it", Lines({"bmpuse1=1", "bmpuse1=3", "qrtext=a"}), 2, 0, {1, 0}, A},
    {"a refused value behind the stop drops a value taken there",
     Lines({"drivesd=2", "bmpuse1=1", "bmpuse1=-1", "drivesd=1"}), 1, 1, {0, 0}, DefaultMemo},
    {"an integer beyond 16 bits stops reading", Lines({"logsave=32768", "bmpuse2=1"}), 1, 0, {0, 1}, DefaultMemo},
    {"numbers are read leniently", Lines({"drivesd= &H1", "bmpuse1=1.5", "bmpuse2=x", "qrtext=a\tb"}), 0, 1, {2, 0},
     QStringLiteral("a\r\nb")},
    {"the later of two lines wins", Lines({"qrtext=b", "qrtext=a", "BMPUSE2=1"}), 0, 0, {0, 1}, A},
};

}

TEST(SessionSettings, StartUpTakesTheFileByOneSetOfRules)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so no value carries over from the one before.
        const StartUp start(c.file);
        EXPECT_EQ(start.reading.stoppedAt, c.stoppedAt);
        EXPECT_EQ(start.session.DriveIndex(), c.drive);
        EXPECT_EQ(start.session.Pages().page1, c.pages.page1);
        EXPECT_EQ(start.session.Pages().page2, c.pages.page2);
        EXPECT_EQ(start.session.Memo(), c.memo);
    }
}

TEST(SessionSettings, TheSourceLinesGoToTheSessionAndTheWindowsLinesToTheWindow)
{
    const StartUp start(Lines({"window_w=9000.4", "WINDOW_MODE=2", "logsave=-3", "3dssdcard=0", "sdpath= /media/sd/ ",
                               "window_mode=3", "window_h=1"}));
    // The sixth line, window_mode=3, is refused; window_h behind it still arrives through
    // TakeKept.
    EXPECT_EQ(start.reading.stoppedAt, 6);
    EXPECT_EQ(start.session.SourceMode(), 0);
    EXPECT_FALSE(start.session.FromDrive());
    EXPECT_EQ(start.session.Folder(), u" /media/sd/ ");
    using settings::Key;
    // Exactly four entries in file order: the second pass must not deliver the first three again.
    const std::vector<std::pair<Key, double>> window{
        {Key::WindowW, 9000.4}, {Key::WindowMode, 2}, {Key::LogSave, -3}, {Key::WindowH, 1}};
    EXPECT_EQ(start.window, window);
}

TEST(SessionSettings, OnlyAChangeIsSignalled)
{
    Session session;
    int changed = 0;
    QObject::connect(&session, &Session::changed, [&changed] { ++changed; });
    // Both calls set what a fresh session already holds, so this also pins the start values.
    session.setMemo(Session::DefaultMemo);
    session.setSourceMode(1);
    EXPECT_EQ(changed, 0);
    session.setPage2(2);
    session.setFolder(QStringLiteral("/media/sd/"));
    // The counter is not reset: two real changes on top of 0.
    EXPECT_EQ(changed, 2);
}

TEST(SessionSettings, AModeLineStoresTheNormalBoundsBeforeItsStateIsTakenOrRefused)
{
    struct ModeCase {
        QByteArray file;
        int boundsStored;
        int stoppedAt;
    };
    const ModeCase cases[] = {
        {Lines({"window_mode=2"}), 1, 0},
        {Lines({"window_mode=3"}), 1, 1},
        // A number outside the integers stops reading before anything is stored.
        {Lines({"window_mode=40000"}), 0, 1},
    };
    for (const ModeCase& mode : cases) {
        Session session;
        int boundsStored = 0;
        QByteArray file = mode.file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        settings::Target target{session, DriveCount, [](settings::Key, double) {}, {}, [&] { ++boundsStored; }};
        settings::LineReader reader(buffer);
        // TakeKept is not called here, so the count comes from Read alone.
        EXPECT_EQ(settings::Read(reader, target).stoppedAt, mode.stoppedAt) << mode.file.constData();
        EXPECT_EQ(boundsStored, mode.boundsStored) << mode.file.constData();
    }
}
