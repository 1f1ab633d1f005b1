#include "core/Composer.h"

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

bool ComposeCard(Canvas& card, const CardPictures& pictures, PageChoice choice, const QString& memo)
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
    PrintMemo(card, choice, memo);
    return true;
}

QImage ComposeCard(const CardPictures& pictures, PageChoice choice, const QString& memo, double keptHeight)
{
    Canvas card;
    card.setHeight(keptHeight);
    ComposeCard(card, pictures, choice, memo);
    return card.Image();
}

}
