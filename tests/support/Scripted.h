#pragma once
#include "forms/Platform.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace testsupport {

// Records every box shown and answers from a queue (OK, or Cancel for boxes with Cancel,
// when the queue is empty).
class ScriptedMessageBoxes : public forms::MessageBoxes {
public:
    struct Shown {
        QString prompt;
        int style;
        QString title;
        int pointerWhileShown;
    };
    int MsgBox(const QString& prompt, int style, const QString& title) override;
    std::deque<int> answers;
    std::vector<Shown> shown;
};

class ScriptedFolderDialog : public forms::FolderDialog {
public:
    QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
    std::deque<QString> answers;
    QStringList prompts;
    QStringList startFolders;
};

class ScriptedSaveDialog : public forms::SaveDialog {
public:
    struct Asked {
        QString filter;
        QString initialFolder;
        QString initialName;
        QString title;
        int pointerWhileShown;
    };
    QString GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                            const QString& initialName, const QString& title) override;
    std::deque<QString> answers;
    std::vector<Asked> asked;
};

class ScriptedDocumentOpener : public forms::DocumentOpener {
public:
    std::optional<forms::Refusal> OpenDocument(const QUrl& url, std::function<void()> refusedLater) override;
    // The answer: nothing hands the document over.
    std::optional<forms::Refusal> refusal;
    std::vector<QUrl> opened;
    // What each call was given to report a later refusal.
    std::vector<std::function<void()>> refusals;
};

class ScriptedTrayIcon : public forms::TrayIcon {
public:
    bool Add(const QIcon& icon, const QString& tip) override;
    bool Modify(const QIcon& icon, const QString& tip) override;
    bool Delete() override;
    bool Available() const override { return available; }
    bool available = true;
    QStringList calls;  // "add:<tip>", "modify:<tip>", "delete"
    bool present = false;
    QIcon icon;
    QString tip;
};

// A complete scripted platform.
struct ScriptedPlatform {
    ScriptedMessageBoxes messages;
    ScriptedFolderDialog folderDialog;
    ScriptedSaveDialog saveDialog;
    ScriptedDocumentOpener documents;
    ScriptedTrayIcon tray;
    forms::Platform platform{messages, folderDialog, saveDialog, documents, tray};
};

}
