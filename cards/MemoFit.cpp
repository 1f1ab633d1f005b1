#include "cards/MemoFit.h"

#include "cards/CardRules.h"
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

// A line's ink as the font draws it from its baseline. Measuring shapes the whole line, and
// typing changes one line at a time, so the others' measures are kept; the store is
// emptied now and then, as it only ever serves the lines of the moment.
QRect inkOf(const QString& line, const QFont& font, const QFontMetrics& metrics)
{
    static QHash<QString, QRect> measured;
    // Compared as fonts: QFont::key() builds a string on every call.
    static QFont measuredFont;
    if (measuredFont != font || measured.size() > 1000) {
        measured.clear();
        measuredFont = font;
    }
    const auto known = measured.constFind(line);
    if (known != measured.constEnd())
        return *known;
    return *measured.insert(line, metrics.tightBoundingRect(line));
}

}

// Follows core::Canvas::Print: each line's baseline one ascent below its top, the next line
// one font height further down.
bool LinesFit(const QStringList& lines, const QFont& font, double left, double top, QSize picture)
{
    const QFontMetrics metrics(font);
    const QRect inside(QPoint(0, 0), picture);
    double y = top;
    for (const QString& line : lines) {
        const QRect ink = inkOf(line, font, metrics);
        const QPoint baseline(forms::TwipsToPixels(left), forms::TwipsToPixels(y) + metrics.ascent());
        if (!ink.isEmpty() && !inside.contains(ink.translated(baseline)))
            return false;
        y += forms::PixelsToTwips(metrics.height());
    }
    return true;
}

}

namespace {
const QString OverflowNote = QStringLiteral("メモの一部が画像に収まっていません(はみ出した部分は保存されません)");
}

MemoFitNote::MemoFitNote(QMainWindow& window, forms::MultiLineTextBox& memo, std::array<forms::CheckBox*, 2> pages,
                         const forms::PictureBox& preview, QString versionTag)
    : QObject(&window), m_window(window), m_memo(memo), m_pages(pages), m_preview(preview),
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
    return MemoFit::LinesFit(CardRules::MemoLines(m_memo.Text()), m_preview.font(),
                             MemoFit::Left(MemoFit::QrPictureWidth), *top, m_preview.Image().size());
}

void MemoFitNote::Update()
{
    const bool shown = !fits();
    if (shown == m_shown)
        return;
    m_shown = shown;
    modStatusBar::SetStatusText(m_window, shown ? OverflowNote : m_versionTag);
}
