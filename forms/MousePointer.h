#pragma once

namespace forms {

// The screen-wide mouse pointer: 11 hourglass, 0 default. Setting 11 twice or 0 twice
// changes nothing, so the override cursor stays balanced on every path.
enum MousePointerShape { vbDefault = 0, vbHourglass = 11 };
void setMousePointer(int shape);
int MousePointer();

}
