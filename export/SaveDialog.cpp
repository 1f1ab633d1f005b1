#include "export/SaveDialog.h"

#include "core/common/ViewState.h"
#include "core/common/VolumeCalls.h"

namespace modCmSave {

namespace {
const QString SaveFolderKey = QStringLiteral("saveFolder");
}

QString ShowSaveDialog(forms::SaveDialog& dialog, QWidget* owner, const QString& filter,
                       const QString& initialFolder, const QString& initialName, const QString& title)
{
    return dialog.GetSaveFileName(owner, filter, initialFolder, initialName, title);
}

QString FirstSaveFolder(const QString& fallback)
{
    const QString remembered = ViewState::Value(SaveFolderKey);
    // The folder may be on a removed card or a volume that no longer answers: asked off the
    // window's thread. Its trailing "/" makes a file of that name not count.
    return !remembered.isEmpty() && VolumeCalls::PathExists(remembered) ? remembered : fallback;
}

void RememberSaveFolder(const QString& folder)
{
    ViewState::SetValue(SaveFolderKey, folder);
}

}
