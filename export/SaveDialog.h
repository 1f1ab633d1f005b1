#pragma once
#include "forms/FileDialogs.h"

#include <QString>

class QWidget;

namespace modCmSave {

// Asks for the name of a file to save. filter holds description and pattern pairs, each
// text followed by one NUL. Returns the full path exactly as chosen, whatever its length (a
// path the file system refuses fails later, at the write, where the error is shown), or ""
// when the user cancelled or the dialog failed.
QString ShowSaveDialog(forms::SaveDialog& dialog, QWidget* owner, const QString& filter,
                       const QString& initialFolder, const QString& initialName, const QString& title);

// Where the save dialog first opens after a start: the folder last saved into while it is
// still there, else fallback.
QString FirstSaveFolder(const QString& fallback);

// Remembers folder (ending in "/") as the one last saved into, for the next start.
void RememberSaveFolder(const QString& folder);

}
