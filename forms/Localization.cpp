#include "forms/Localization.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <fontconfig/fontconfig.h>

namespace forms {

namespace {

// Whether the font that the desktop's font stands for (itself, or what an alias such as
// "Sans Serif" resolves to) covers Japanese, as Qt's font database judges it from the
// font's languages. Asked of fontconfig: QFontInfo would load that font and its fallbacks
// only to tell its name, which cost start-up more than the rest of the interface font.
bool ShowsJapanese(const QFont& font)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.family().toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcLangSet* languages = nullptr;
    const bool japanese = match && FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
                          FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
    if (match)
        FcPatternDestroy(match);
    return japanese;
}

// The size the desktop's font stands for, in points (a font given in pixels counts at 96 dpi).
double DesktopPoints(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / 96.0;
}

}

QFont InterfaceFont(const QFont& desktopFont)
{
    if (ShowsJapanese(desktopFont))
        return desktopFont;
    QFont font = core::InterfaceFont();
    font.setPointSizeF(DesktopPoints(desktopFont));
    return font;
}

bool UseJapaneseInterface(QApplication& app)
{
    QApplication::setFont(InterfaceFont(QApplication::font()));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

}
