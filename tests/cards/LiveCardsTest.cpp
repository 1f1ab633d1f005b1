/*
 * Checks that a started window follows the disk by itself: card files, their folder and whole
 * volumes appear, change and vanish, and no test clicks to refresh. Each test first pins down the
 * state before the change, then alters the file system and waits for a mark or the preview to
 * follow, because the update arrives later through the event loop. AsNobody gives up root rights
 * for a while, so that a folder's mode has an effect.
 */
#include "cards/LiveCards.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using testsupport::Eventually;
using testsupport::EventuallyEqual;
using testsupport::TempFolder;

namespace {

// A started window showing an empty folder with both pages chosen; the card files then
// come, change and go behind its back.
class LiveCardsTest : public CardsTest {
protected:
    void SetUp() override
    {
        CardsTest::SetUp();
        choosePages(1, 1);
        useFolder(empty);
        live = form->findChild<LiveCards*>();
        ASSERT_NE(live, nullptr);
        // The starting point for the tests: a later change to present has to come from watching,
        // not from this set-up.
        ASSERT_EQ(mark(1), Constants::MarkMissing);
    }

    // QImage equality also compares the pixel format, hence the conversion.
    bool previewShowsPage1(int seed = 0) const { return preview().copy(0, 0, 400, 240) == page1(seed).convertToFormat(QImage::Format_RGB32); }

    TempFolder empty;
    LiveCards* live = nullptr;
};

TEST_F(LiveCardsTest, CardFilesFollowWithoutAClick)
{
    writeCard(empty);
    ASSERT_TRUE(EventuallyEqual([&] { return mark(1); }, Constants::MarkPresent));
    EXPECT_EQ(mark(2), Constants::MarkPresent);
    ASSERT_TRUE(Eventually([&] { return previewShowsPage1(); }));

    // Rewritten in place, as the game exports the next card.
    testsupport::SaveBmp(page1(7), empty.file(Constants::CardPage1File));
    ASSERT_TRUE(Eventually([&] { return previewShowsPage1(7); }));

    QFile::remove(empty.file(Constants::CardQrFile));
    ASSERT_TRUE(EventuallyEqual([&] { return mark(2); }, Constants::MarkMissing));
    // Both pages are still there, but without the QR picture nothing is composed.
    EXPECT_TRUE(isBlank(preview(), background()));
}

TEST_F(LiveCardsTest, AFolderThatIsNotThereYetIsNoticedWhenItComes)
{
    const QString deep = empty.path() + QStringLiteral("/private/Nintendo 3DS/app/ASJJ");
    // Four levels of this path do not exist yet, so there is no folder to watch at first, only one
    // further up.
    form->Choices().setFolder(deep + QLatin1Char('/'));
    form->RefreshPreview();
    ASSERT_EQ(mark(0), Constants::MarkMissing);

    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(EventuallyEqual([&] { return mark(0); }, Constants::MarkPresent));
    TempFolder copyFrom;
    writeCard(copyFrom);
    for (const QString& name : {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile})
        ASSERT_TRUE(QFile::copy(copyFrom.file(name), deep + QLatin1Char('/') + name));
    ASSERT_TRUE(EventuallyEqual([&] { return mark(1); }, Constants::MarkPresent));
    EXPECT_TRUE(EventuallyEqual([&] { return mark(2); }, Constants::MarkPresent));
}

TEST_F(LiveCardsTest, WaitsWhileADialogIsOpen)
{
    QDialog question(form.get());
    question.setModal(true);
    // open() returns at once, where exec() would run its own event loop and hold the test here.
    question.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    QSignalSpy refreshed(live, &LiveCards::Refreshed);
    writeCard(empty);
    // wait() returns false when the time runs out, so this passes only if no refresh came in 1.5
    // seconds.
    EXPECT_FALSE(refreshed.wait(1500));
    EXPECT_EQ(mark(1), Constants::MarkMissing);

    question.close();
    EXPECT_TRUE(EventuallyEqual([&] { return mark(1); }, Constants::MarkPresent));
}

TEST_F(LiveCardsTest, AnInsertedCardIsChosenInTheDriveList)
{
    TempFolder volume;
    const QString game = volume.path() + Constants::SdSubPath;
    ASSERT_TRUE(QDir().mkpath(game));
    testsupport::SaveBmp(page1(), game + Constants::CardPage1File);
    testsupport::SaveBmp(page2(), game + Constants::CardPage2File);
    testsupport::SaveBmp(qr(), game + Constants::CardQrFile);

    QList<forms::Volume> mounts{QStringLiteral("/")};
    // The lister captures the list by reference: volumes added or removed below show up the next
    // time it is asked.
    ui.driveSD->setVolumeLister([&mounts] { return mounts; });
    ui.chk3DSSD->setValue(1);
    ASSERT_EQ(mark(0), Constants::MarkMissing);

    mounts << forms::Volume(volume.path() + QLatin1Char('/'));
    // Nothing was really mounted, so the news of a changed volume list is given by hand.
    live->VolumesChanged();
    const auto chosen = [&] { return ui.driveSD->MountPoint(ui.driveSD->ListIndex()); };
    ASSERT_TRUE(EventuallyEqual(chosen, mounts.last().mountPoint));
    EXPECT_EQ(ui.txtSDPATH->text(), game);
    EXPECT_EQ(mark(1), Constants::MarkPresent);
    EXPECT_TRUE(previewShowsPage1());

    mounts.removeLast();
    live->VolumesChanged();
    ASSERT_TRUE(EventuallyEqual([&] { return mark(0); }, Constants::MarkMissing));
    EXPECT_EQ(ui.driveSD->ListCount(), 1);
}

// Root reads a folder whatever its mode: while it lives, the whole process (every thread)
// acts as the unprivileged user nobody instead, who is given the folder.
class AsNobody {
public:
    explicit AsNobody(const QString& folder)
    {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        // The order matters: chown and the group change need root's rights, so the user is
        // switched last. Each -1 keeps the real and saved ids, through which the process can
        // become root again.
        m_switched = nobody && ::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid) == 0 &&
                     ::setresgid(-1, nobody->pw_gid, -1) == 0 && ::setresuid(-1, nobody->pw_uid, -1) == 0;
    }
    ~AsNobody()
    {
        // The reverse order: the user first, since only root's rights allow the group to be set
        // back.
        if (m_switched && (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0))
            ADD_FAILURE() << "could not become root again";
    }
    // Still root means that the user is unknown or a call was refused. A process not started as
    // root passes without any switch.
    bool failed() const { return ::geteuid() == 0; }

private:
    bool m_switched = false;
};

TEST_F(LiveCardsTest, AFolderReadableAgainIsWatchedAgain)
{
    writeCard(empty);
    ASSERT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkPresent; }, 5000));
    const QByteArray folder = QFile::encodeName(empty.path());
    {
        AsNobody nobody(empty.path());
        ASSERT_FALSE(nobody.failed());
        ASSERT_EQ(::chmod(folder.constData(), 0), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkMissing; }, 5000));
        ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkPresent; }, 5000));
    }
    // Beyond the mark's return, a rewrite must be noticed too, which shows that watching resumed.
    testsupport::SaveBmp(page1(7), empty.file(Constants::CardPage1File));
    EXPECT_TRUE(QTest::qWaitFor([this] { return previewShowsPage1(7); }, 5000));
}

TEST_F(LiveCardsTest, AFolderRemovedAndMadeAgainIsWatchedAgain)
{
    writeCard(empty);
    ASSERT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkPresent; }, 5000));
    ASSERT_TRUE(QDir(empty.path()).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([this] { return mark(0) == Constants::MarkMissing; }, 5000));
    ASSERT_TRUE(QDir().mkpath(empty.path()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return mark(0) == Constants::MarkPresent; }, 5000));

    writeCard(empty, 7);
    EXPECT_TRUE(QTest::qWaitFor([this] { return previewShowsPage1(7); }, 5000));
    // The second rewrite hits a file that already exists in the new folder; seed 9 keeps it apart
    // from the card with seed 7.
    testsupport::SaveBmp(page1(9), empty.file(Constants::CardPage1File));
    EXPECT_TRUE(QTest::qWaitFor([this] { return previewShowsPage1(9); }, 5000));
}

}
