#include "forms/Localization.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

namespace {

bool ShowsJapanese(const QFont& font)
{
    return QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::Japanese);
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
