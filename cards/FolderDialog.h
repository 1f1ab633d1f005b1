#pragma once
#include <QString>

class QWidget;
struct DlgPaths;
namespace forms {
class FolderDialog;
}

namespace modFolderDlg {

// Shows the folder picker opening at paths.strFolderDlg; the chosen folder, or "" when the
// user cancels.
QString BrowseForFolder(forms::FolderDialog& dialog, QWidget* owner, const QString& prompt, const DlgPaths& paths);

}
