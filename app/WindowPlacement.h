#pragma once
#include <QList>
#include <QRect>
#include <QString>

// A window stays usable when it has at least a small size and its title bar lies on a
// screen far enough to be grabbed. Values in pixels; a window's rectangle starts at its
// frame's top left.
namespace placement {

inline constexpr QSize MinimumSize{200, 150};
inline constexpr int TitleBarHeight = 30;
// How much of the title bar must be on one screen: this wide (or the whole window) and
// this high.
inline constexpr int GripWidth = 100;
inline constexpr int GripHeight = 10;

// The window grown to the minimum size and, when its title bar is on no screen, moved
// onto the nearest one with the whole title bar visible. Unchanged when already usable.
// Where the platform reports no positions, the position is left as it is: the one it has
// is not where the window is.
QRect UsablePlacement(const QRect& window, const QList<QRect>& screens, bool positionReported = true);

// Whether the platform tells a program where its windows are; Wayland's do not.
bool ReportsPosition(const QString& platformName);
// The same for the platform this program runs on.
bool ReportsPosition();

}
