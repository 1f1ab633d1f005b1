#pragma once
#include "core/CardStyle.h"

#include <QFont>

class QApplication;

namespace forms {

// The interface font: the desktop's own where it can show Japanese, else the bundled
// Japanese font at the desktop's size. The card itself is drawn in its fixed font whatever
// this gives.
QFont InterfaceFont(const QFont& desktopFont);

// Qt's own texts (standard buttons, file dialogs, context menus) in Japanese and the
// interface font for every widget, whatever the desktop's locale and font. False when
// Qt's Japanese catalogue is not installed; the interface then keeps Qt's English texts.
bool UseJapaneseInterface(QApplication& app);

using core::CardBackColor;
using core::CardFont;
using core::CardForeColor;

}
