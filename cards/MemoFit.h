#pragma once
#include "core/Composer.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <array>
#include <optional>

class QMainWindow;
namespace modStatusBar {
class StatusBar;
}
namespace forms {
class CheckBox;
class MultiLineTextBox;
class PictureBox;
}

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

// True when every line, printed one under the other from (left, top) twips in the card's
// font, stays whole inside a picture of that many pixels; blank lines never count. The
// lines are shaped through shaper, which may know the line a key changed already.
bool LinesFit(const QStringList& lines, core::LastShapedLine& shaper, double left, double top, QSize picture);

}

// Tells the user in the status bar while part of the memo falls outside the composed
// picture, where it would be cut off without a word; the version tag comes back once it fits.
class MemoFitNote : public QObject {
public:
    // The memo box and the page boxes are followed; the note goes into the window's status
    // bar, and versionTag comes back there once the memo fits the preview. The lines are
    // measured in the shapes the card was printed from (shaper).
    MemoFitNote(QMainWindow& window, modStatusBar::StatusBar& statusBar, forms::MultiLineTextBox& memo,
                std::array<forms::CheckBox*, 2> pages, const forms::PictureBox& preview, core::LastShapedLine& shaper,
                QString versionTag);
    void Update();

private:
    bool fits() const;

    modStatusBar::StatusBar& m_statusBar;
    forms::MultiLineTextBox& m_memo;
    std::array<forms::CheckBox*, 2> m_pages;
    const forms::PictureBox& m_preview;
    core::LastShapedLine& m_shaper;
    const QString m_versionTag;
    bool m_shown = false;
};
