/*
 * Decides names and warnings from strings and flags alone, without asking the file system.
 * Extension tests ignore case but the path helpers keep the target's spelling, and the caption
 * form of the warning reduces to the flag form.
 */
#include "export/SaveRules.h"

#include "common/Constants.h"

namespace SaveRules {

namespace {
const QString BmpExtension = QStringLiteral(".bmp");

// Indexed by source frame, so the order must match the flags given to SourceWarning.
const QString MissingSourceWarnings[] = {
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像が存在するパスの指定」の項目にエラーがあるようです。"),
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目にエラーがあるようです。"),
    QStringLiteral("「世界樹の迷宮IVのギルドカードQR画像」の項目にエラーがあるようです。"),
};

const QString NoPageWarning =
    QStringLiteral("「世界樹の迷宮IVのギルドカード画像」の項目でギルドカードが選択されていません。");
}

bool HasExtension(const QString& target, const QString& ext)
{
    // "/a/Card.PNG" becomes "/a/card.png" plus TAB and matches; "card.png.bak" does not, as no TAB
    // follows its ".png".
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
    // Without a "/" the index is -1, and adding 1 makes it 0: the whole target.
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

QString SourceWarning(const std::array<QString, 3>& captions, int p1, int p2)
{
    std::array<bool, 3> present{};
    for (std::size_t frame = 0; frame < captions.size(); ++frame)
        present[frame] = !captions[frame].startsWith(Constants::MarkMissing);
    return SourceWarning(present, p1, p2);
}

QString SourceWarning(const std::array<bool, 3>& present, int p1, int p2)
{
    for (std::size_t frame = 0; frame < present.size(); ++frame) {
        if (!present[frame])
            return MissingSourceWarnings[frame];
    }
    // One chosen page is enough: 3 and 0 give no warning.
    return p1 == 0 && p2 == 0 ? NoPageWarning : QString();
}

}
