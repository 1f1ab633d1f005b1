#include "cards/MemoFit.h"

#include "core/CardRules.h"
#include "core/CardStyle.h"
#include "core/Session.h"
#include "forms/Twips.h"

#include <QFontMetrics>
#include <QHash>
#include <utility>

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

MemoFitNote::MemoFitNote(QObject* parent, const core::Session& session, core::CardComposition& card,
                         std::function<void(const QString&)> showStatus, QString versionTag)
    : QObject(parent), m_session(session), m_card(card), m_showStatus(std::move(showStatus)),
      m_versionTag(std::move(versionTag))
{
    // The session announces changes to everything else before this, so the card is already
    // composed anew.
    connect(&session, &core::Session::changed, this, &MemoFitNote::Update);
    Update();
}

bool MemoFitNote::fits() const
{
    const core::PageChoice pages = m_session.Pages();
    const auto top = MemoFit::Top(pages.page1, pages.page2);
    if (!top)
        return true;
    return MemoFit::LinesFit(core::MemoLines(m_session.Memo()), m_card.LastShaped(),
                             MemoFit::Left(MemoFit::QrPictureWidth), *top, m_card.Card().Image().size());
}

void MemoFitNote::Update()
{
    const bool shown = !fits();
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_showStatus(shown ? OverflowNote : m_versionTag);
}
