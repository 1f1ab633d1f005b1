#pragma once
#include "core/Composer.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class Session;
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
    // The session's memo and page choice are followed and measured against the card composed
    // from them, in the shapes the card was printed from; the note is shown through
    // showStatus, and versionTag comes back there once the memo fits.
    MemoFitNote(QObject* parent, const core::Session& session, core::CardComposition& card,
                std::function<void(const QString&)> showStatus, QString versionTag);
    void Update();

private:
    bool fits() const;

    const core::Session& m_session;
    core::CardComposition& m_card;
    const std::function<void(const QString&)> m_showStatus;
    const QString m_versionTag;
    bool m_shown = false;
};
