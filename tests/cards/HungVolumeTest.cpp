#include "cards/LiveCards.h"
#include "core/common/VolumeCalls.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/StoppableMount.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A started window reading its card from a FUSE volume whose daemon is then stopped, as a
// network share that stops answering.
class HungVolumeTest : public CardsTest {
protected:
    void SetUp() override
    {
        // Before the window, which starts the worker threads.
        mount = std::make_unique<testsupport::StoppableMount>();
        if (!mount->unavailable().isEmpty())
            GTEST_SKIP() << mount->unavailable().toStdString();
        CardsTest::SetUp();
        choosePages(1, 1);
        testsupport::SaveBmp(page1(), mount->backing() + QLatin1Char('/') + Constants::CardPage1File);
        testsupport::SaveBmp(page2(), mount->backing() + QLatin1Char('/') + Constants::CardPage2File);
        testsupport::SaveBmp(qr(), mount->backing() + QLatin1Char('/') + Constants::CardQrFile);
        form->Choices().setFolder(mount->point() + QLatin1Char('/'));
        form->RefreshPreview();
        ASSERT_EQ(mark(1), Constants::MarkPresent);
        live = form->findChild<LiveCards*>();
        ASSERT_NE(live, nullptr);
    }

    // Declared after the window's fixture, so that it is unmounted before the window goes.
    std::unique_ptr<testsupport::StoppableMount> mount;
    LiveCards* live = nullptr;
};

TEST_F(HungVolumeTest, ItsCardCountsAsMissingAndComesBackWhenItAnswers)
{
    mount->stop();
    form->RefreshPreview();
    EXPECT_EQ(form->Model().Folder(), core::SourceState::NotReady);
    EXPECT_EQ(mark(0), Constants::MarkMissing);
    EXPECT_EQ(mark(1), Constants::MarkMissing);
    EXPECT_EQ(mark(2), Constants::MarkMissing);

    // Known not to answer, the volume holds up no further keystroke (a bound on waiting,
    // not a speed target).
    QElapsedTimer typing;
    typing.start();
    for (const QString& memo : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")})
        ui.txtQRText->setText(memo);
    EXPECT_LT(typing.elapsed(), VolumeCalls::Deadline.count());

    mount->resume();
    EXPECT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkPresent; }, 10000));
    EXPECT_EQ(mark(2), Constants::MarkPresent);
}

TEST_F(HungVolumeTest, AMountChangeDoesNotWaitOnIt)
{
    ui.chk3DSSD->setValue(1);
    ASSERT_GE(ui.driveSD->findData(mount->point()), 0);
    mount->stop();
    QSignalSpy refreshed(live, &LiveCards::Refreshed);
    testsupport::ScratchMount inserted;
    ASSERT_TRUE(inserted.mounted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.driveSD->findData(inserted.point()) >= 0; }, 10000));
    EXPECT_GE(refreshed.count(), 1);
    EXPECT_EQ(ui.driveSD->findData(mount->point()), -1);

    mount->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.driveSD->findData(mount->point()) >= 0; }, 10000));
}

}

namespace {

// A page of the largest size a card file may have, 24 bits a pixel (48 MiB), on a volume
// whose daemon runs 20 ms out of every 220: reading it takes well over the deadline, though
// every call on the volume returns.
class SlowVolumeTest : public HungVolumeTest {
protected:
    void SetUp() override
    {
        HungVolumeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QImage large(4096, 4096, QImage::Format_RGB888);
        large.fill(QColor(12, 34, 56));
        testsupport::SaveBmp(large, mount->backing() + QLatin1Char('/') + Constants::CardPage1File);
    }

    bool pageShown() const { return form->Model().Picture(core::CardModel::Page1).size() == QSize(4096, 4096); }
    // Waits for the large page while making sure the marks never say missing meanwhile.
    bool waitForPage(bool& flickered)
    {
        return QTest::qWaitFor(
            [&] {
                flickered = flickered || mark(0) != Constants::MarkPresent || mark(1) != Constants::MarkPresent;
                return pageShown();
            },
            60000);
    }

    static constexpr std::chrono::milliseconds Stopped{200};
    static constexpr std::chrono::milliseconds Running{20};
};

TEST_F(SlowVolumeTest, ALargePageIsShownOnceReadAndItsVolumeIsNotPassedOver)
{
    const QString page2 = mount->point() + QLatin1Char('/') + Constants::CardPage2File;
    QSignalSpy changed(live, &LiveCards::CardsChanged);
    QElapsedTimer reading;
    {
        testsupport::Throttle slow(*mount, Stopped, Running);
        reading.start();
        QElapsedTimer refresh;
        refresh.start();
        form->RefreshPreview();
        EXPECT_EQ(form->Model().Folder(), core::SourceState::Present) << "the slow volume was passed over";
        // A bound on waiting with a margin for the watches the window arms, not a speed target.
        EXPECT_LT(refresh.elapsed(), VolumeCalls::Deadline.count() + 2 * Stopped.count());
        ASSERT_TRUE(form->Model().Reading()) << "the page was read within the deadline: no slow media here";
        // The last pictures stay meanwhile, and other calls on the volume keep working.
        EXPECT_EQ(mark(1), Constants::MarkPresent);
        EXPECT_FALSE(form->Model().Picture(core::CardModel::Page1).isNull());
        EXPECT_TRUE(VolumeCalls::PathExists(page2));
        // Another refresh neither waits on the read nor starts it again.
        refresh.restart();
        form->RefreshPreview();
        EXPECT_LT(refresh.elapsed(), VolumeCalls::Deadline.count());
        EXPECT_TRUE(form->Model().Reading());

        bool flickered = false;
        EXPECT_TRUE(waitForPage(flickered));
        EXPECT_FALSE(flickered) << "a mark went to missing while the page was read";
        EXPECT_GT(reading.elapsed(), VolumeCalls::Deadline.count());
        EXPECT_GE(changed.count(), 1);
        EXPECT_TRUE(VolumeCalls::PathExists(page2));
    }
    // Read, the page is not read again, and the volume answers at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Model().Reading(); }, 5000));
    form->RefreshPreview();
    EXPECT_FALSE(form->Model().Reading());
    EXPECT_TRUE(pageShown());
    EXPECT_EQ(form->Model().Folder(), core::SourceState::Present);
    EXPECT_EQ(mark(2), Constants::MarkPresent);
}

// A read that stops making progress halfway is a volume that does not answer after all.
TEST_F(SlowVolumeTest, AReadThatStopsHalfwayMakesItsVolumeNotAnswer)
{
    {
        testsupport::Throttle slow(*mount, Stopped, Running);
        form->RefreshPreview();
        ASSERT_TRUE(form->Model().Reading()) << "the page was read within the deadline: no slow media here";
    }
    mount->stop();
    EXPECT_TRUE(QTest::qWaitFor([this] {
        form->RefreshPreview();
        return mark(1) == Constants::MarkMissing;
    }, 5000));
    EXPECT_EQ(form->Model().Folder(), core::SourceState::NotReady);
    EXPECT_FALSE(form->Model().Reading());
    EXPECT_FALSE(VolumeCalls::PathExists(mount->point()));

    mount->resume();
    EXPECT_TRUE(QTest::qWaitFor([this] { return mark(1) == Constants::MarkPresent && pageShown(); }, 60000));
}

}
