#include "core/Composer.h"
#include "tests/cards/CardsFixture.h"

// The preview shows exactly what the core composes from the same pictures, choice and memo,
// and saving and copying take that same card.
TEST_F(CardsTest, ThePreviewShowsTheCoreComposition)
{
    const QString memo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");
    form->txtQRText->setText(memo);
    const core::CardPictures pictures{page1(), page2(), qr()};
    for (const core::PageChoice choice : {core::PageChoice{1, 0}, core::PageChoice{0, 1}, core::PageChoice{1, 1},
                                          core::PageChoice{0, 0}, core::PageChoice{2, 1}}) {
        SCOPED_TRACE(testing::Message() << choice.page1 << "," << choice.page2);
        const double keptHeight = form->picPreview->ScaleHeight();
        choosePages(choice.page1, choice.page2);
        EXPECT_TRUE(preview() == core::ComposeCard(pictures, choice, memo, keptHeight));
        EXPECT_EQ(form->cards.card.Image().constBits(), preview().constBits());
    }
    QFile::remove(cards.file(Constants::CardQrFile));
    choosePages(1, 1);
    EXPECT_TRUE(preview() == core::ComposeCard({page1(), page2(), QImage()}, {1, 1}, memo));
}
