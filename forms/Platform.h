#pragma once
#include "forms/Desktop.h"
#include "forms/FileDialogs.h"
#include "forms/MessageBoxes.h"

#include <memory>

namespace forms {

// Everything that waits for a person or reaches outside the program. The program uses
// the Qt implementations; tests hand in scripted ones.
struct Platform {
    MessageBoxes& messages;
    FolderDialog& folderDialog;
    SaveDialog& saveDialog;
    DocumentOpener& documents;
    TrayIcon& tray;
};

// The real implementations, owned together.
class QtPlatform {
public:
    QtPlatform() : m_platform{m_messages, m_folder, m_save, m_documents, m_tray} {}
    Platform& platform() { return m_platform; }
    QtMessageBoxes& messages() { return m_messages; }

private:
    QtMessageBoxes m_messages;
    QtFolderDialog m_folder;
    QtSaveDialog m_save;
    QtDocumentOpener m_documents;
    QtTrayIcon m_tray;
    Platform m_platform;
};

}
