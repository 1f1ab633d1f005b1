#include "cards/MemoFit.h"

#include "cards/CardRules.h"
#include "core/CardStyle.h"
#include "desktop/StatusBar.h"
#include "forms/CheckBox.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "forms/Twips.h"

#include <QFontMetrics>
#include <QHash>
#include <QMainWindow>

namespace MemoFit {

namespace {

// A line's ink where the card prints it, relative to the line's top left: its glyphs'
// boxes, or for text that runs right to left (printed as a whole string) the string's own
// measure. Typing changes one line at a time, so the others' measures are kept; the store
// is emptied now and then, as it only ever serves the lines of the moment.
QRect inkOf(const QString& line, core::LastShapedLine& shaper)
{
    static QHash<QString, QRect> measured;
    if (measured.size() > 1000)
        measured.clear();
    const auto known = measured.constFind(line);
    if (known != measured.constEnd())
        return *known;
    const auto shaped = shaper.Shape(line);
    if (!shaped->RightToLeft())
        return *measured.insert(line, shaped->GlyphBoxes());
    const QFontMetrics metrics(core::CardFont());
    return *measured.insert(line, metrics.tightBoundingRect(line).translated(0, metrics.ascent()));
}

}

// Follows core::Canvas::Print: one line under the other, one font height apart.
bool LinesFit(const QStringList& lines, core::LastShapedLine& shaper, double left, double top, QSize picture)
{
    const int lineHeight = QFontMetrics(core::CardFont()).height();
    const QRect inside(QPoint(0, 0), picture);
    double y = top;
    for (const QString& line : lines) {
        const QRect ink = inkOf(line, shaper);
        const QPoint lineTopLeft(forms::TwipsToPixels(left), forms::TwipsToPixels(y));
        if (!ink.isEmpty() && !inside.contains(ink.translated(lineTopLeft)))
            return false;
        y += forms::PixelsToTwips(lineHeight);
    }
    return true;
}

}

namespace {
const QString OverflowNote = QStringLiteral("メモの一部が画像に収まっていません(はみ出した部分は保存されません)");
}

MemoFitNote::MemoFitNote(QMainWindow& window, modStatusBar::StatusBar& statusBar, forms::MultiLineTextBox& memo,
                         std::array<forms::CheckBox*, 2> pages, const forms::PictureBox& preview,
                         core::LastShapedLine& shaper, QString versionTag)
    : QObject(&window), m_statusBar(statusBar), m_memo(memo), m_pages(pages), m_preview(preview), m_shaper(shaper),
      m_versionTag(std::move(versionTag))
{
    // Connected after the window's own handlers, so the preview is already rebuilt.
    connect(&memo, &forms::MultiLineTextBox::Change, this, &MemoFitNote::Update);
    for (forms::CheckBox* page : pages)
        connect(page, &forms::CheckBox::Click, this, &MemoFitNote::Update);
    Update();
}

bool MemoFitNote::fits() const
{
    const auto top = MemoFit::Top(m_pages[0]->Value(), m_pages[1]->Value());
    if (!top)
        return true;
    return MemoFit::LinesFit(CardRules::MemoLines(m_memo.Text()), m_shaper, MemoFit::Left(MemoFit::QrPictureWidth),
                             *top, m_preview.Image().size());
}

void MemoFitNote::Update()
{
    const bool shown = !fits();
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_statusBar.SetStatusText(shown ? OverflowNote : m_versionTag);
}
