#include "app/Form1.h"
#include "core/common/VersionTag.h"
#include "export/PreviewChecks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
const QString CopiedNote = QStringLiteral("プレビューの画像をクリップボードにコピーしました。");
// Long enough to be read, short enough that the version tag soon shows again.
constexpr std::chrono::seconds CopiedNoteTime{4};
}

// The composed card onto the clipboard as an image: the same pixels the save command
// writes, under the same conditions and with the same warnings.
void Form1::MENU_FILE_COPY_Click()
{
    const QString warning = PreviewWarning(cards.model, pageChoice());
    if (!warning.isEmpty()) {
        platform.messages.MsgBox(warning, forms::vbOKOnly | forms::vbExclamation, ProgramTitle());
        return;
    }
    QGuiApplication::clipboard()->setImage(ComposedCard());
    m_status.ShowPassingNote(CopiedNote, CopiedNoteTime);
}
