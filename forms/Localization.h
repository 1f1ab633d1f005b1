#pragma once
#include "core/CardStyle.h"

class QApplication;

namespace forms {

// The interface font and what the card is drawn with come from the core, which composes
// the card also without a window.
using core::InterfaceFont;

// Qt's own texts (standard buttons, file dialogs, context menus) in Japanese and the
// interface font for every widget, whatever the desktop's locale and font. False when
// Qt's Japanese catalogue is not installed; the interface then keeps Qt's English texts.
bool UseJapaneseInterface(QApplication& app);

using core::CardBackColor;
using core::CardFont;
using core::CardForeColor;

}
