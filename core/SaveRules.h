#pragma once
#include <QString>
#include <array>
#include <functional>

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

// The warning that stops writing the preview, from whether the folder, both pages and the
// QR image are there, in that order: the first source missing, else no page chosen (p1 and
// p2 both 0); "" when the preview may be written.
QString SourceWarning(const std::array<bool, 3>& present, int p1, int p2);

// The same, with a second line that names a missing source: the folder, or the card files
// of that source that fileThere (given a file name) does not find and the folder they were
// looked for in; all of that source's files when each is there by name (but unreadable).
QString NamedSourceWarning(const std::array<bool, 3>& present, int p1, int p2, const QString& folder,
                           const std::function<bool(const QString& fileName)>& fileThere);

}
