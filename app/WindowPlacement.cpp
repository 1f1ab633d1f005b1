#include "app/WindowPlacement.h"

#include "app/Form1.h"
#include "forms/Twips.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

using forms::PixelsToTwips;
using forms::TwipsToPixels;

namespace placement {

namespace {

bool TitleBarOn(const QRect& window, const QRect& screen)
{
    const QRect seen = QRect(window.left(), window.top(), window.width(), TitleBarHeight) & screen;
    return seen.width() >= std::min(GripWidth, window.width()) && seen.height() >= GripHeight;
}

qint64 SquaredDistance(const QPoint& point, const QRect& screen)
{
    const qint64 dx = point.x() - std::clamp(point.x(), screen.left(), screen.right());
    const qint64 dy = point.y() - std::clamp(point.y(), screen.top(), screen.bottom());
    return dx * dx + dy * dy;
}

const QRect& NearestScreen(const QRect& window, const QList<QRect>& screens)
{
    return *std::min_element(screens.begin(), screens.end(), [&window](const QRect& a, const QRect& b) {
        return SquaredDistance(window.center(), a) < SquaredDistance(window.center(), b);
    });
}

// A window larger than its screen, in either direction, is made as large as the screen and
// put at its edge: what lay past the screen's edge (the status bar, the memo) could not be
// reached. A window that fits is left where it is, even partly off the screen.
QRect FittedTo(QRect window, const QRect& screen, bool positionReported)
{
    const QSize room = (screen.size() - QSize(0, TitleBarHeight)).expandedTo(MinimumSize);
    if (window.width() > room.width()) {
        window.setWidth(room.width());
        if (positionReported)
            window.moveLeft(screen.left());
    }
    if (window.height() > room.height()) {
        window.setHeight(room.height());
        if (positionReported)
            window.moveTop(screen.top());
    }
    return window;
}

}

QRect UsablePlacement(const QRect& window, const QList<QRect>& screens, bool positionReported)
{
    QRect placed(window.topLeft(), window.size().expandedTo(MinimumSize));
    if (!screens.isEmpty())
        placed = FittedTo(placed, NearestScreen(placed, screens), positionReported);
    const auto onScreen = [&placed](const QRect& screen) { return TitleBarOn(placed, screen); };
    if (!positionReported || screens.isEmpty() || std::any_of(screens.begin(), screens.end(), onScreen))
        return placed;
    const QRect& screen = NearestScreen(placed, screens);
    const int grip = std::min(GripWidth, placed.width());
    placed.moveTo(std::clamp(placed.left(), screen.left() + grip - placed.width(), screen.right() + 1 - grip),
                  std::clamp(placed.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - TitleBarHeight)));
    return placed;
}

bool ReportsPosition(const QString& platformName)
{
    return !platformName.startsWith(QLatin1String("wayland"));
}

bool ReportsPosition()
{
    return ReportsPosition(QGuiApplication::platformName());
}

}

namespace {

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}

}

void Form1::keepWindowUsable()
{
    const QList<QRect> screens = AvailableScreens();
    const QRect normal = forms::TwipRect(lngNormalLeft, lngNormalTop, lngNormalWidth, lngNormalHeight);
    const bool positionReported = placement::ReportsPosition();
    const QRect usableNormal = placement::UsablePlacement(normal, screens, positionReported);
    if (usableNormal != normal) {
        lngNormalLeft = static_cast<qint32>(PixelsToTwips(usableNormal.x()));
        lngNormalTop = static_cast<qint32>(PixelsToTwips(usableNormal.y()));
        lngNormalWidth = static_cast<qint32>(PixelsToTwips(usableNormal.width()));
        lngNormalHeight = static_cast<qint32>(PixelsToTwips(usableNormal.height()));
    }
    // A maximized or minimized window takes its normal bounds when it is restored.
    if (WindowState() != 0)
        return;
    const QRect now(pos(), size());
    const QRect usable = placement::UsablePlacement(now, screens, positionReported);
    // Only what changes is set again, so that the twips read from the file stay as they were.
    if (usable.width() != now.width())
        setWidth(PixelsToTwips(usable.width()));
    if (usable.height() != now.height())
        setHeight(PixelsToTwips(usable.height()));
    if (usable.x() != now.x())
        setLeft(PixelsToTwips(usable.x()));
    if (usable.y() != now.y())
        setTop(PixelsToTwips(usable.y()));
}

// What the screen leaves free, less the window's frame (a title bar before the window
// manager has put one around it), the menu bar and the status bar, is the most the client
// area may ask for.
void Form1::fitToScreen()
{
    const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, placement::TitleBarHeight));
    int bars = menuBar()->sizeHint().height();
    if (const auto* status = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        bars += status->sizeHint().height();
    m_clientScroller->setRoom(screen()->availableGeometry().size() - frame - QSize(0, bars));
}
