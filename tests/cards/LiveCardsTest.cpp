#include "cards/LiveCards.h"
#include "tests/cards/CardsFixture.h"
#include "tests/support/Eventually.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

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
        ASSERT_EQ(mark(1), Constants::MarkMissing);
    }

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
    EXPECT_TRUE(isBlank(preview(), background()));
}

TEST_F(LiveCardsTest, AFolderThatIsNotThereYetIsNoticedWhenItComes)
{
    const QString deep = empty.path() + QStringLiteral("/private/Nintendo 3DS/app/ASJJ");
    form->txtSDPATH->setText(deep + QLatin1Char('/'));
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
    question.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    QSignalSpy refreshed(live, &LiveCards::Refreshed);
    writeCard(empty);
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
    form->driveSD->setVolumeLister([&mounts] { return mounts; });
    form->chk3DSSD->setValue(1);
    ASSERT_EQ(mark(0), Constants::MarkMissing);

    mounts << forms::Volume(volume.path() + QLatin1Char('/'));
    live->VolumesChanged();
    const auto chosen = [&] { return form->driveSD->MountPoint(form->driveSD->ListIndex()); };
    ASSERT_TRUE(EventuallyEqual(chosen, mounts.last().mountPoint));
    EXPECT_EQ(form->txtSDPATH->text(), game);
    EXPECT_EQ(mark(1), Constants::MarkPresent);
    EXPECT_TRUE(previewShowsPage1());

    mounts.removeLast();
    live->VolumesChanged();
    ASSERT_TRUE(EventuallyEqual([&] { return mark(0); }, Constants::MarkMissing));
    EXPECT_EQ(form->driveSD->ListCount(), 1);
}

}
