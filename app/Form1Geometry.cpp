#include "app/Form1.h"

#include "app/WindowPlacement.h"
#include "forms/Twips.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>

using forms::PixelsToTwips;
using forms::TwipsToPixels;

namespace {

// Window positions and sizes stay within what the window system can express (16 bits).
int windowPixels(double twips)
{
    constexpr double limit = 32767.0 * forms::TwipsPerPixel;
    return TwipsToPixels(std::clamp(twips, -limit, limit));
}

}

// Outer geometry: the window's position on the screen and its size, menu bar included.
double Form1::SetTwips::read(int pixelsNow) const
{
    return pixelsNow == pixels ? twips : PixelsToTwips(pixelsNow);
}

// Where the platform does not say where the window is, its position stays the one asked for
// (the one read from the settings), so that the settings keep it.
double Form1::Left() const { return placement::ReportsPosition() ? m_left.read(pos().x()) : m_left.twips; }
double Form1::Top() const { return placement::ReportsPosition() ? m_top.read(pos().y()) : m_top.twips; }
double Form1::Width() const { return m_width.read(size().width()); }
double Form1::Height() const { return m_height.read(size().height()); }

void Form1::setLeft(double twips)
{
    m_left = {twips, windowPixels(twips)};
    move(m_left.pixels, pos().y());
}

void Form1::setTop(double twips)
{
    m_top = {twips, windowPixels(twips)};
    move(pos().x(), m_top.pixels);
}

void Form1::setWidth(double twips)
{
    m_width = {twips, std::max(1, windowPixels(twips))};
    resize(m_width.pixels, height());
    resizeWhileHidden();
}

void Form1::setHeight(double twips)
{
    m_height = {twips, std::max(1, windowPixels(twips))};
    resize(width(), m_height.pixels);
    resizeWhileHidden();
}

// Qt holds back the resize of a hidden window until it is shown, but start-up sizes the
// window while it is hidden and the resize rule must see that (the browser panes).
void Form1::resizeWhileHidden()
{
    if (isVisible() || !testAttribute(Qt::WA_PendingResizeEvent))
        return;
    setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(size(), size());
    QCoreApplication::sendEvent(this, &event);
}
double Form1::ScaleWidth() const { return PixelsToTwips(client()->width()); }
double Form1::ScaleHeight() const { return PixelsToTwips(client()->height()); }

int Form1::WindowState() const
{
    if (isMinimized())
        return 1;
    if (isMaximized())
        return 2;
    return 0;
}

bool Form1::setWindowState(int state)
{
    static constexpr Qt::WindowState states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    if (state < 0 || state > 2)
        return false;
    QMainWindow::setWindowState(states[state]);
    return true;
}
