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

void CardComposition::moveToLine(qsizetype index)
{
    // Where the choice gives the memo no top, it starts where Cls leaves the text position.
    const int lineHeight = QFontMetrics(CardFont()).height();
    m_card.CurrentX = MemoLeft(QrPictureWidth);
    m_card.CurrentY = MemoTop(m_choice.page1, m_choice.page2).value_or(0) + PixelsToTwips(lineHeight) * double(index);
}

bool CardComposition::Compose(const CardPictures& pictures, PageChoice choice, const QString& memo)
{
    m_drawn = ComposeWithoutMemo(m_card, pictures, choice);
    m_choice = choice;
    m_lines.clear();
    if (!m_drawn) {
        m_pictures = {};
        return false;
    }
    m_pictures = pictures;
    const QStringList lines = MemoLines(memo);
    m_lines.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_lines.push_back(placeLine(i, lines[i]));
        moveToLine(i);
        m_card.Print(lines[i]);
    }
    return true;
}

CardComposition::PrintedLine CardComposition::placeLine(qsizetype index, const QString& text)
{
    PrintedLine line{text, nullptr, {}};
    moveToLine(index);
    // An empty line, or one below the card, leaves no ink and needs no shaping.
    if (text.isEmpty() || m_card.BelowBuffer())
        return line;
    line.shaped = m_lastShaped.Shape(text);
    line.area = m_card.PrintArea(line.shaped->Ink());
    return line;
}

// A line whose text is the same at the same place printed the same pixels; the others'
// old and new pixels are composed again without the memo, and every line that can reach
// them is printed again there, in the order the whole card prints them.
QRect CardComposition::SetMemo(const QString& memo)
{
    if (!m_drawn)
        return {};
    const QStringList texts = MemoLines(memo);
    // The card's width beside the memo, where a line can leave ink.
    const qreal lineRoom = m_card.Size().width() - TwipsToPixels(MemoLeft(QrPictureWidth));
    std::vector<PrintedLine> lines;
    lines.reserve(size_t(texts.size()));
    QRect changed;
    for (qsizetype i = 0; i < std::max(texts.size(), qsizetype(m_lines.size())); ++i) {
        const bool hadLine = i < qsizetype(m_lines.size());
        if (i < texts.size()) {
            PrintedLine* before = hadLine ? &m_lines[size_t(i)] : nullptr;
            if (before && before->text == texts[i]) {
                lines.push_back(std::move(*before));
                continue;
            }
            // Its shape stays, with the text it was shaped from: it prints the same pixels.
            if (before && before->shaped && before->shaped->SameInkLeftOf(texts[i], lineRoom)) {
                before->text = texts[i];
                lines.push_back(std::move(*before));
                continue;
            }
            lines.push_back(placeLine(i, texts[i]));
            const PrintedLine& now = lines.back();
            if (before && before->shaped && now.shaped) {
                changed |= m_card.PrintArea(now.shaped->InkChangedFrom(*before->shaped));
                continue;
            }
            changed |= now.area;
        }
        if (hadLine)
            changed |= m_lines[size_t(i)].area;
    }
    m_lines = std::move(lines);
    if (changed.isEmpty())
        return {};
    m_card.setClip(changed);
    m_card.Cls();
    DrawPages(m_card, m_pictures, m_choice);
    m_card.setClip({});
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].area.intersects(changed))
            continue;
        moveToLine(qsizetype(i));
        m_card.Print(*m_lines[i].shaped, changed);
    }
    return changed;
}

QImage ComposeCard(const CardPictures& pictures, PageChoice choice, const QString& memo, double keptHeight)
{
    Canvas card;
    card.setHeight(keptHeight);
    ComposeCard(card, pictures, choice, memo);
    return card.Image();
}

}
