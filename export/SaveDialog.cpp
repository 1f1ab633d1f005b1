#include "export/SaveDialog.h"

namespace modCmSave {

QString ShowSaveDialog(forms::SaveDialog& dialog, QWidget* owner, const QString& filter,
                       const QString& initialFolder, const QString& initialName, const QString& title)
{
    return dialog.GetSaveFileName(owner, filter, initialFolder, initialName, title);
}

}
