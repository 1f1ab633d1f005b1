#pragma once
#include "forms/FileDialogs.h"

#include <QString>

class QWidget;

namespace modCmSave {

// Room for a chosen path in the dialog's file buffer, in bytes of the system encoding.
constexpr int MaxPathBytes = 255;

// Asks for the name of a file to save. filter holds description and pattern pairs, each
// text followed by one NUL. Returns the full path exactly as chosen, or "" when the user
// cancelled, the dialog failed, or the path does not fit the file buffer.
QString ShowSaveDialog(forms::SaveDialog& dialog, QWidget* owner, const QString& filter,
                       const QString& initialFolder, const QString& initialName, const QString& title);

}
