#include "core/Composer.h"

#include "core/CardStyle.h"
#include "core/Twips.h"

#include <QFontMetrics>
#include <algorithm>

namespace core {

namespace {
bool OnePage(PageChoice c)
{
    return (c.page1 == 1 && c.page2 == 0) || (c.page1 == 0 && c.page2 == 1);
}

bool BothPages(PageChoice c)
{
    return c.page1 == 1 && c.page2 == 1;
}

// Each item starts one twip below a full page of 3600 twips (240 pixels).
void DrawPages(Canvas& card, const CardPictures& pictures, PageChoice choice)
{
    if (choice.page1 == 1)
        card.PaintPicture(pictures.page1, 0, 0);
    if (choice.page2 == 1) {
        if (choice.page1 == 1)
            card.PaintPicture(pictures.page2, 0, 3601);
        else if (choice.page1 == 0)
            card.PaintPicture(pictures.page2, 0, 0);
    }
    if (BothPages(choice))
        card.PaintPicture(pictures.qr, 0, 7201);
    else if (OnePage(choice))
        card.PaintPicture(pictures.qr, 0, 3601);
}

// Lines one under the other from the memo's top; where the choice gives none, from the top
// of the card.
void PrintMemo(Canvas& card, PageChoice choice, const QString& memo)
{
    if (const auto top = MemoTop(choice.page1, choice.page2))
        card.CurrentY = *top;
    for (const QString& line : MemoLines(memo)) {
        card.CurrentX = MemoLeft(QrPictureWidth);
        card.Print(line);
    }
}
}

std::optional<double> CardHeight(PageChoice choice)
{
    if (OnePage(choice))
        return 7605;
    if (BothPages(choice))
        return 11205;
    return std::nullopt;
}

QStringList MemoLines(QString memo)
{
    const QString crlf = QStringLiteral("\r\n");
    if (!memo.endsWith(crlf))
        memo += crlf;
    memo.replace(crlf, QStringLiteral("\n"));
    QStringList lines = memo.split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

std::optional<double> MemoTop(int p1, int p2)
{
    if (p1 == 1 && p2 == 1)
        return 7230;
    if ((p1 == 1 && p2 == 0) || (p1 == 0 && p2 == 1))
        return 3630;
    return std::nullopt;
}

float MemoLeft(double qrWidth)
{
    return static_cast<float>(qrWidth * 2.73);
}

namespace {
// The card up to its memo; the text position stays at the top left, where Cls put it.
bool ComposeWithoutMemo(Canvas& card, const CardPictures& pictures, PageChoice choice)
{
    card.Cls();
    card.setWidth(CardWidth);
    if (choice.page1 == 0 && choice.page2 == 0)
        return false;
    if (const auto height = CardHeight(choice))
        card.setHeight(*height);
    if (pictures.page1.isNull() || pictures.page2.isNull() || pictures.qr.isNull())
        return false;
    DrawPages(card, pictures, choice);
    return true;
}
}

bool ComposeCard(Canvas& card, const CardPictures& pictures, PageChoice choice, const QString& memo)
{
    if (!ComposeWithoutMemo(card, pictures, choice))
        return false;
    PrintMemo(card, choice, memo);
    return true;
}

namespace {
// The first row the memo can reach: its top, less a line for glyphs that rise above it.
int MemoBandTop(PageChoice choice)
{
    const int top = TwipsToPixels(MemoTop(choice.page1, choice.page2).value_or(0));
    return std::max(0, top - QFontMetrics(CardFont()).height());
}
}

bool CardComposition::Compose(const CardPictures& pictures, PageChoice choice, const QString& memo)
{
    m_drawn = ComposeWithoutMemo(m_card, pictures, choice);
    m_choice = choice;
    if (!m_drawn) {
        m_band = QImage();
        return false;
    }
    const QImage& card = m_card.Image();
    m_bandTop = std::min(MemoBandTop(choice), card.height());
    m_band = card.copy(0, m_bandTop, card.width(), card.height() - m_bandTop);
    PrintMemo(m_card, choice, memo);
    return true;
}

QRect CardComposition::SetMemo(const QString& memo)
{
    if (!m_drawn)
        return {};
    m_card.PaintPicture(m_band, 0, PixelsToTwips(m_bandTop));
    // Where the choice gives the memo no top, it starts where Cls leaves the text position.
    m_card.CurrentX = 0;
    m_card.CurrentY = 0;
    PrintMemo(m_card, m_choice, memo);
    return QRect(0, m_bandTop, m_band.width(), m_band.height());
}

QImage ComposeCard(const CardPictures& pictures, PageChoice choice, const QString& memo, double keptHeight)
{
    Canvas card;
    card.setHeight(keptHeight);
    ComposeCard(card, pictures, choice, memo);
    return card.Image();
}

}
