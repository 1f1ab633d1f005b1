#pragma once
#include "core/Composer.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <optional>

class Form1;
class QFont;

// Where the memo sits in the composed picture, and whether it fits there.
namespace MemoFit {

// Where the card composes the memo: the first line's top, every line's left edge and the
// width of the QR picture those follow.
inline std::optional<double> Top(int p1, int p2)
{
    return core::MemoTop(p1, p2);
}
inline float Left(double qrWidth)
{
    return core::MemoLeft(qrWidth);
}
using core::QrPictureWidth;

// True when every line, printed one under the other from (left, top) twips in the font,
// stays whole inside a picture of that many pixels; blank lines never count.
bool LinesFit(const QStringList& lines, const QFont& font, double left, double top, QSize picture);

}

// Tells the user in the status bar while part of the memo falls outside the composed
// picture, where it would be cut off without a word; the version tag comes back once it fits.
class MemoFitNote : public QObject {
public:
    explicit MemoFitNote(Form1& form);
    void Update();

private:
    bool fits() const;

    Form1& m_form;
    bool m_shown = false;
};
