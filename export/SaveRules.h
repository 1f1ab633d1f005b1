#pragma once
#include <QString>
#include <array>

// The save command's decisions on the target path, which need no window.
namespace SaveRules {

// The target ends in ext ("." and lower-case letters) in any letter case: the lower-cased
// target followed by a TAB contains ext followed by a TAB.
bool HasExtension(const QString& target, const QString& ext);
bool IsPng(const QString& target);
bool IsBmp(const QString& target);

// The part behind the last "/" (the whole target if it holds none).
QString FileNamePart(const QString& target);
// The target up to and including its last "/" ("" if it holds none).
QString FolderPart(const QString& target);

// A target without any "." (folder names included) gets ".bmp".
QString WithBmpWhenDotless(const QString& target);
// A target that does not end in ".bmp" gets ".bmp".
QString WithBmpExtension(const QString& target);

// The warning that stops writing the preview: the first source frame whose caption is
// marked missing, else no page chosen (p1 and p2 both 0); "" when the preview may be written.
QString SourceWarning(const std::array<QString, 3>& captions, int p1, int p2);
// The same from whether the folder, both pages and the QR image are there, in that order.
QString SourceWarning(const std::array<bool, 3>& present, int p1, int p2);

}
