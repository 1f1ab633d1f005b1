/*
 * Decides from a save target's text which extension and folder it has, and picks the warning that
 * stops a save. The path functions only handle strings and never touch the disk.
 * NamedSourceWarning takes its first line from SourceWarning, then looks up the first missing
 * source again for the second line. The present array, MissingSourceWarnings and SourceFiles share
 * one index, so their order must change together.
 */
#include "core/SaveRules.h"

#include "core/common/Constants.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace SaveRules {

namespace {
const QString BmpExtension = QStringLiteral(".bmp");

const QString MissingSourceWarnings[] = {
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像が存在するパスの指定」の項目にエラーがあるようです。"),
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目にエラーがあるようです。"),
    QStringLiteral("「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。"),
};

// The card files of each source, in the order of MissingSourceWarnings; the folder has none.
const QStringList SourceFiles[] = {
    {},
    {Constants::CardPage1File, Constants::CardPage2File},
    {Constants::CardQrFile},
};

const QString NoPageWarning =
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目でギルドカードが選択されていません。");
}

bool HasExtension(const QString& target, const QString& ext)
{
    // "Card.PNG" becomes "card.png" and a TAB, which matches ".png"; in "card.png.bak" no TAB
    // follows ".png", so it does not match.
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
    // Without a "/" lastIndexOf gives -1, so the part starts at 0; FolderPart takes 0 characters
    // by the same sum.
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
    // Another extension is kept, not replaced: "card.png" becomes "card.png.bmp".
    return IsBmp(target) ? target : target + BmpExtension;
}

QString SourceWarning(const std::array<bool, 3>& present, int p1, int p2)
{
    for (std::size_t frame = 0; frame < present.size(); ++frame) {
        if (!present[frame])
            return MissingSourceWarnings[frame];
    }
    // Reached only when no source is missing. A page value of 2 is not 0, so it raises no warning
    // here.
    return p1 == 0 && p2 == 0 ? NoPageWarning : QString();
}

QString NamedSourceWarning(const std::array<bool, 3>& present, int p1, int p2, const QString& folder,
                           const std::function<bool(const QString& fileName)>& fileThere)
{
    QString warning = SourceWarning(present, p1, p2);
    const auto missingSource = std::find(present.begin(), present.end(), false);
    // Nothing is missing, so the text is the page warning or empty and gets no second line.
    if (missingSource == present.end())
        return warning;
    const QString shownFolder = folder.isEmpty() ? QStringLiteral("(指定なし)") : folder;
    const QStringList& files = SourceFiles[std::distance(present.begin(), missingSource)];
    if (files.isEmpty())
        return warning + Constants::CRLF + QStringLiteral("フォルダ: ") + shownFolder;
    QStringList missing;
    std::copy_if(files.begin(), files.end(), std::back_inserter(missing),
                 [&fileThere](const QString& file) { return !fileThere(file); });
    // If only the second page's file is absent, only that name is shown. An empty list means the
    // source failed although its files are there, so both or the single one are named.
    const QStringList named = missing.isEmpty() ? files : missing;
    return warning + Constants::CRLF + QStringLiteral("ファイル: ") + named.join(QStringLiteral(", ")) +
           QStringLiteral("（フォルダ: ") + shownFolder + QStringLiteral("）");
}

}
