#include "app/Form1.h"
#include "common/VersionTag.h"
#include "export/PreviewChecks.h"

#include <QClipboard>
#include <QGuiApplication>

// The composed card onto the clipboard as an image: the same pixels the save command
// writes, under the same conditions and with the same warnings.
void Form1::MENU_FILE_COPY_Click()
{
    const QString warning = PreviewWarning(*this);
    if (!warning.isEmpty()) {
        platform.messages.MsgBox(warning, forms::vbOKOnly | forms::vbExclamation, ProgramTitle());
        return;
    }
    QGuiApplication::clipboard()->setImage(ComposedCard(*this));
}
