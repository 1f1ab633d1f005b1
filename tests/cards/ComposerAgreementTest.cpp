#include "core/Composer.h"
#include "tests/cards/CardsFixture.h"

// The preview shows exactly what the core composes from the same pictures, choice and memo,
// and saving and copying take that same card.
TEST_F(CardsTest, ThePreviewShowsTheCoreComposition)
{
    const QString memo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");
    ui.txtQRText->setText(memo);
    const core::CardPictures pictures{page1(), page2(), qr()};
    for (const core::PageChoice choice : {core::PageChoice{1, 0}, core::PageChoice{0, 1}, core::PageChoice{1, 1},
                                          core::PageChoice{0, 0}, core::PageChoice{2, 1}}) {
        SCOPED_TRACE(testing::Message() << choice.page1 << "," << choice.page2);
        const double keptHeight = ui.picPreview->ScaleHeight();
        choosePages(choice.page1, choice.page2);
        EXPECT_TRUE(preview() == core::ComposeCard(pictures, choice, memo, keptHeight));
        EXPECT_EQ(form->ComposedCard().constBits(), preview().constBits());
    }
    QFile::remove(cards.file(Constants::CardQrFile));
    choosePages(1, 1);
    EXPECT_TRUE(preview() == core::ComposeCard({page1(), page2(), QImage()}, {1, 1}, memo));
}

// Typed key by key, the memo redraws only its band from the pictures already read, and the
// preview stays exactly the core's composition; a key reads no card file, so files gone
// meanwhile show only at the next refresh.
TEST_F(CardsTest, TypingKeepsThePreviewTheCoreCompositionAndReadsNoFile)
{
    choosePages(1, 1);
    const core::CardPictures pictures{page1(), page2(), qr()};
    QString many;
    for (int i = 0; i < 30; ++i)
        many += QStringLiteral("%1行目のメモ\r\n").arg(i);
    for (const QString& name : {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile})
        ASSERT_TRUE(QFile::remove(cards.file(name)));
    for (const QString& memo : {QStringLiteral("a"), QStringLiteral("ab"), many, QStringLiteral("短い"), QString()}) {
        SCOPED_TRACE(memo.left(10).toStdString());
        ui.txtQRText->setText(memo);
        EXPECT_TRUE(preview() == core::ComposeCard(pictures, {1, 1}, memo));
        EXPECT_EQ(mark(1), Constants::MarkPresent);
    }
    form->RefreshPreview();
    EXPECT_EQ(mark(1), Constants::MarkMissing);
    EXPECT_TRUE(isBlank(preview(), background()));
}
