#include "export/SaveRules.h"

namespace SaveRules {

namespace {
const QString BmpExtension = QStringLiteral(".bmp");
}

bool HasExtension(const QString& target, const QString& ext)
{
    return (target.toLower() + QLatin1Char('\t')).contains(ext + QLatin1Char('\t'));
}

bool IsPng(const QString& target)
{
    return HasExtension(target, QStringLiteral(".png"));
}

bool IsBmp(const QString& target)
{
    return HasExtension(target, BmpExtension);
}

QString FileNamePart(const QString& target)
{
    return target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderPart(const QString& target)
{
    return target.left(target.lastIndexOf(QLatin1Char('/')) + 1);
}

QString WithBmpWhenDotless(const QString& target)
{
    return target.contains(QLatin1Char('.')) ? target : target + BmpExtension;
}

QString WithBmpExtension(const QString& target)
{
    return IsBmp(target) ? target : target + BmpExtension;
}

}
