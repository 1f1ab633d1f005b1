#pragma once
#include <QObject>
#include <QSize>
#include <QStringList>
#include <optional>

class Form1;
class QFont;

// Where the memo sits in the composed picture, and whether it fits there.
namespace MemoFit {

// The top of the memo's first line in twips for the page choice (p1, p2); none for a
// choice that composes no card rows.
std::optional<double> Top(int p1, int p2);
// The width of the QR picture in the composition, in twips.
inline constexpr double QrPictureWidth = 1485;
// The left edge of every memo line in twips: 2.73 times the QR picture's width, kept in
// single precision.
float Left(double qrWidth);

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
