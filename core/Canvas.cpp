#include "core/Canvas.h"

#include "core/AreaAverage.h"
#include "core/CardStyle.h"
#include "core/Twips.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <vector>

namespace core {

namespace {
// Qt draws a paletted picture by looking its indices up unchecked, so an index beyond the
// palette (a broken file) reads past it; a conversion first gives it a fixed colour.
QImage drawable(const QImage& picture)
{
    if (picture.colorCount() == 0)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}
}

void Canvas::Resize(QSize pixels)
{
    const QSize size = pixels.expandedTo(QSize(0, 0));
    m_size = size;
    m_kept = m_kept.boundedTo(size);
}

void Canvas::applySize() const
{
    const bool sized = m_image.size() == m_size || (m_image.isNull() && m_size.isEmpty());
    if (sized && m_kept == m_size)
        return;
    const QSize kept = m_kept.boundedTo(m_image.size());
    if (!sized) {
        QImage resized(m_size, QImage::Format_RGB32);
        for (int y = 0; y < std::min(kept.height(), resized.height()); ++y)
            std::memcpy(resized.scanLine(y), m_image.constScanLine(y), size_t(kept.width()) * 4);
        m_image = std::move(resized);
    }
    const std::vector<quint32> background(size_t(m_image.width()), CardBackColor.rgb());
    uchar* const bits = m_image.bits();
    for (int y = 0; y < m_image.height(); ++y) {
        const int from = y < kept.height() ? kept.width() : 0;
        std::memcpy(reinterpret_cast<quint32*>(bits + y * m_image.bytesPerLine()) + from, background.data(),
                    size_t(m_image.width() - from) * 4);
    }
    m_kept = m_size;
}

const QImage& Canvas::Image() const
{
    applySize();
    return m_image;
}

double Canvas::Width() const
{
    return PixelsToTwips(m_size.width());
}

double Canvas::Height() const
{
    return PixelsToTwips(m_size.height());
}

void Canvas::setWidth(double twips)
{
    Resize(QSize(TwipsToPixels(twips), m_size.height()));
}

void Canvas::setHeight(double twips)
{
    Resize(QSize(m_size.width(), TwipsToPixels(twips)));
}

void Canvas::Cls()
{
    fillBackground();
    CurrentX = 0;
    CurrentY = 0;
}

QRect Canvas::drawArea() const
{
    applySize();
    return m_clip.isEmpty() ? m_image.rect() : m_clip.intersected(m_image.rect());
}

void Canvas::fillBackground()
{
    // One row filled, then copied: QImage::fill may hand large images to worker threads,
    // which costs more than it saves when the card is composed on every keystroke.
    const QRect area = drawArea();
    if (area.isEmpty())
        return;
    auto* first = reinterpret_cast<quint32*>(m_image.scanLine(area.top())) + area.left();
    std::fill(first, first + area.width(), CardBackColor.rgb());
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + area.left() * 4, first, size_t(area.width()) * 4);
}

void Canvas::PaintPicture(const QImage& picture, double x, double y)
{
    applySize();
    if (picture.isNull() || m_image.isNull())
        return;
    if (picture.format() == m_image.format()) {
        copyRows(picture, QPoint(TwipsToPixels(x), TwipsToPixels(y)));
        return;
    }
    QPainter painter(&m_image);
    painter.setClipRect(drawArea());
    painter.drawImage(QPoint(TwipsToPixels(x), TwipsToPixels(y)), drawable(picture));
}

void Canvas::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    applySize();
    if (picture.isNull() || m_image.isNull())
        return;
    // Area-averaged scaling rather than a scaled QPainter blit, which hands the work to
    // worker threads and costs more than it saves for a thumbnail.
    const QRect target = TwipRect(x, y, width, height);
    if (target.isEmpty())
        return;
    const QImage scaled = AreaAveraged(drawable(picture), target.size());
    if (scaled.format() == m_image.format()) {
        copyRows(scaled, target.topLeft());
        return;
    }
    QPainter painter(&m_image);
    painter.setClipRect(drawArea());
    painter.drawImage(target.topLeft(), scaled);
}

void Canvas::copyRows(const QImage& picture, QPoint at)
{
    const QRect target = QRect(at, picture.size()).intersected(drawArea());
    if (target.isEmpty())
        return;
    const qsizetype bytes = qsizetype(target.width()) * 4;
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + target.left() * 4,
                    picture.constScanLine(y - at.y()) + (target.left() - at.x()) * 4, bytes);
}

void Canvas::Print(const QString& line)
{
    const QFont& font = CardFont();
    const QFontMetrics metrics(font);
    // Skipping the lines below the buffer spares shaping the thousands of lines of a
    // pasted text on every key.
    if (!line.isEmpty() && !belowBuffer(metrics.height()) && !m_image.isNull()) {
        QPainter painter(&m_image);
        painter.setFont(font);
        painter.setPen(CardForeColor);
        painter.drawText(QPointF(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY) + metrics.ascent()), line);
    }
    CurrentX = 0;
    CurrentY += PixelsToTwips(metrics.height());
}

bool Canvas::belowBuffer(int lineHeight) const
{
    applySize();
    return TwipsToPixels(CurrentY) > m_image.height() + lineHeight;
}

// The layout draws the glyphs drawText draws, at the same places; only where text runs right
// to left does it place them otherwise.
void Canvas::Print(const ShapedLine& line, const QRect& clip)
{
    const QFont& font = CardFont();
    const QFontMetrics metrics(font);
    if (!line.m_ink.isEmpty() && !belowBuffer(metrics.height()) && !m_image.isNull()) {
        QPainter painter(&m_image);
        painter.setClipRect(clip);
        painter.setFont(font);
        painter.setPen(CardForeColor);
        const QPoint at(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY));
        if (line.m_rightToLeft)
            painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), line.m_text);
        else
            line.m_layout->draw(&painter, QPointF(at.x(), at.y() + metrics.ascent() - line.m_ascent));
    }
    CurrentX = 0;
    CurrentY += PixelsToTwips(metrics.height());
}

bool Canvas::BelowBuffer() const
{
    return belowBuffer(QFontMetrics(CardFont()).height());
}

QRect Canvas::PrintArea(const QRect& lineInk) const
{
    applySize();
    if (BelowBuffer() || m_image.isNull())
        return {};
    return lineInk.translated(TwipsToPixels(CurrentX), TwipsToPixels(CurrentY)).intersected(m_image.rect());
}

namespace {
bool RunsRightToLeft(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Characters of the common and inherited scripts take the script of the text before them,
// and at the start of a line that of the text after them, which decides how they are shaped.
bool HasOwnScript(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited && script != QChar::Script_Unknown)
            return true;
    }
    return false;
}

// How far shaping looks along the text from a character (ligatures, kerning, contextual
// forms), in characters, and how far a glyph's ink reaches left of its place (stacked
// marks, slanted letters), in line heights; both with room to spare.
constexpr qsizetype ShapingContext = 8;
constexpr int InkReach = 4;
}

ShapedLine::ShapedLine(const QString& text)
    : m_text(text), m_layout(std::make_unique<QTextLayout>(text, CardFont())), m_rightToLeft(RunsRightToLeft(text))
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout->setTextOption(option);
    // Without the cache the layout drops its glyphs at endLayout and shapes the line again
    // for the glyph runs, for every cursorToX and for every draw.
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    const QTextLine line = m_layout->createLine();
    m_layout->endLayout();
    m_ascent = line.ascent();
    // The layout puts the baseline at its own ascent, which may be fractional; Print puts
    // it at the metrics' whole ascent below the line's top.
    const QPointF baseline(0, QFontMetrics(CardFont()).ascent() - m_ascent);
    for (const QGlyphRun& run : m_layout->glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = positions[i] + baseline;
            const QRectF ink = font.boundingRect(glyphs[i]).translated(at);
            const QRect box = ink.isEmpty() ? QRect() : ink.toAlignedRect();
            m_glyphBoxes |= box;
            const QRect spared = box.isEmpty() ? QRect() : box.adjusted(-1, -1, 1, 1);
            m_glyphs.push_back({font, glyphs[i], at, spared});
            m_ink |= spared;
        }
    }
    if (m_rightToLeft && !m_ink.isEmpty()) {
        constexpr int Far = 1 << 24;
        m_ink.setCoords(-Far, m_ink.top(), Far, m_ink.bottom());
    }
}

QRect ShapedLine::InkChangedFrom(const ShapedLine& before) const
{
    if (m_rightToLeft || before.m_rightToLeft)
        return m_ink | before.m_ink;
    QRect changed;
    const size_t count = std::max(m_glyphs.size(), before.m_glyphs.size());
    for (size_t i = 0; i < count; ++i) {
        const Glyph* now = i < m_glyphs.size() ? &m_glyphs[i] : nullptr;
        const Glyph* was = i < before.m_glyphs.size() ? &before.m_glyphs[i] : nullptr;
        if (now && was && now->index == was->index && now->position == was->position && now->font == was->font)
            continue;
        if (now)
            changed |= now->box;
        if (was)
            changed |= was->box;
    }
    return changed;
}

bool ShapedLine::SameInkLeftOf(const QString& text, qreal x) const
{
    if (m_rightToLeft || RunsRightToLeft(text))
        return false;
    const auto differ = std::mismatch(m_text.cbegin(), m_text.cend(), text.cbegin(), text.cend()).first;
    const qsizetype settled = std::max<qsizetype>(0, (differ - m_text.cbegin()) - ShapingContext);
    if (!HasOwnScript(QStringView(m_text).left(settled)))
        return false;
    const qreal reach = InkReach * QFontMetrics(CardFont()).height();
    return m_layout->lineAt(0).cursorToX(int(settled)) >= x + reach;
}

std::shared_ptr<const ShapedLine> LastShapedLine::Shape(const QString& text)
{
    // One line only: keeping more long lines' layouts alive makes the heap grow and shrink
    // under the typing.
    if (!m_line || m_line->Text() != text)
        m_line = std::make_shared<const ShapedLine>(text);
    return m_line;
}

ShapedLine::ShapedLine(ShapedLine&&) noexcept = default;
ShapedLine& ShapedLine::operator=(ShapedLine&&) noexcept = default;
ShapedLine::~ShapedLine() = default;

}
