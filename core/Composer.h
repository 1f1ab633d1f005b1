#pragma once
#include "core/Canvas.h"
#include "core/CardPictures.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The card as it is previewed, saved and copied: the chosen pages stacked from the top,
// the QR image below them and the memo beside it, all at their natural size.
namespace core {

inline constexpr double CardWidth = 6000;
// The height the card has before any page choice has sized it.
inline constexpr double StartHeight = 1485;
// The height the choice gives the card in twips; none where it keeps the height it had.
std::optional<double> CardHeight(PageChoice choice);

// The memo's printed lines: CR LF and a lone LF end a line, a final CR LF adds no line,
// and an empty memo is one empty line.
QStringList MemoLines(QString memo);
// The top of the memo's first line in twips for the page choice (p1, p2); none for a
// choice that composes no card rows.
std::optional<double> MemoTop(int p1, int p2);
// The width of the QR picture in the composition, in twips.
inline constexpr double QrPictureWidth = 1485;
// The left edge of every memo line in twips: 2.73 times the QR picture's width, kept in
// single precision.
float MemoLeft(double qrWidth);

// Composes the card into the canvas, which keeps its height where the choice sets none.
// True when the cards were drawn; false when the canvas was only cleared (no page chosen,
// or one of the three pictures missing).
bool ComposeCard(Canvas& card, const CardPictures& pictures, PageChoice choice, const QString& memo);
// The composed card with the pictures it was composed from and the memo's lines as they were
// printed, so that a memo change composes again and prints again only the pixels of the
// lines that changed: the pixels are those ComposeCard gives for the same pictures, choice
// and memo.
class CardComposition {
public:
    // The canvas the card is composed into; its height is kept where the choice sets none.
    Canvas& Card() { return m_card; }
    const Canvas& Card() const { return m_card; }

    // Composes the whole card, as ComposeCard.
    bool Compose(const CardPictures& pictures, PageChoice choice, const QString& memo);
    // Redraws the memo of the card last composed; the area of the card that was redrawn,
    // in pixels, empty where no pixel can have changed (nothing composed, or only cleared).
    QRect SetMemo(const QString& memo);
    // The memo line it shaped last, for whoever measures the same line.
    LastShapedLine& LastShaped() { return m_lastShaped; }

private:
    // A memo line, shaped where it can leave ink in the card, with the pixels that printing
    // it can have changed. The shape may be that of an earlier text of the line that gives
    // the same pixels on the card (the line differs only beyond the card's edge).
    struct PrintedLine {
        QString text;
        std::shared_ptr<const ShapedLine> shaped;
        QRect area;
    };
    // Puts the text position at the start of the memo's line of that index.
    void moveToLine(qsizetype index);
    // The line of that index, shaped where it can leave ink, and its area.
    PrintedLine placeLine(qsizetype index, const QString& text);

    Canvas m_card;
    LastShapedLine m_lastShaped;
    CardPictures m_pictures;
    PageChoice m_choice;
    bool m_drawn = false;
    std::vector<PrintedLine> m_lines;
};

// The same into a card of its own that starts keptHeight twips high.
QImage ComposeCard(const CardPictures& pictures, PageChoice choice, const QString& memo,
                   double keptHeight = StartHeight);

}
