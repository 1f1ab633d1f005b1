#include "core/CardStyle.h"

namespace core {

QFont InterfaceFont()
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    return font;
}

QFont CardFont()
{
    // Hinting and subpixel colour fringes would otherwise follow the desktop's settings.
    QFont font = InterfaceFont();
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

}
