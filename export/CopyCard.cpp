#include "export/CopyCard.h"

#include "core/common/VersionTag.h"
#include "forms/MessageBoxes.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
const QString CopiedNote = QStringLiteral("プレビューの画像をクリップボードにコピーしました。");
// Long enough to be read, short enough that the version tag soon shows again.
constexpr std::chrono::seconds CopiedNoteTime{4};
}

void CopyCard(forms::MessageBoxes& messages, const QString& warning, const QImage& card,
              const std::function<void(const QString& text, std::chrono::seconds time)>& note)
{
    if (!warning.isEmpty()) {
        messages.MsgBox(warning, forms::vbOKOnly | forms::vbExclamation, ProgramTitle());
        return;
    }
    QGuiApplication::clipboard()->setImage(card);
    note(CopiedNote, CopiedNoteTime);
}
