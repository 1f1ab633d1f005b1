#pragma once
#include <QColor>
#include <QFont>

namespace core {

// A proportional Japanese gothic at 9 pt of the reference resolution (15 twips to the
// pixel, so 12 pixels): the layout's captions fit their boxes in it, whatever the screen.
QFont InterfaceFont();

// What the composed card is drawn with, the same on every desktop: the light button
// face, black text and the interface font, never the desktop theme's.
inline const QColor CardBackColor{0xF0, 0xF0, 0xF0};
inline const QColor CardForeColor{Qt::black};
const QFont& CardFont();

}
