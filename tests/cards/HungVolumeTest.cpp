#include "cards/LiveCards.h"
#include "common/VolumeCalls.h"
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
        ui.txtSDPATH->setText(mount->point() + QLatin1Char('/'));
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
