#include "core/CardStyle.h"

namespace core {

QFont InterfaceFont()
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    return font;
}

const QFont& CardFont()
{
    // One font for the run: a font made afresh is looked up in Qt's font cache again at
    // every use, and a memo key uses it several times.
    static const QFont font = [] {
        // Hinting and subpixel colour fringes would otherwise follow the desktop's settings.
        QFont card = InterfaceFont();
        card.setHintingPreference(QFont::PreferFullHinting);
        card.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
        return card;
    }();
    return font;
}

}
