/*
 * Stands in for the platform's dialogs, document opener and tray icon: a call is recorded first
 * and then answered at once from what the test set up, so nothing waits for a user. The dialogs
 * take one answer per call from the front of a queue and fall back to a default when it is empty.
 */
#include "tests/support/Scripted.h"

#include "forms/MousePointer.h"

namespace testsupport {

int ScriptedMessageBoxes::MsgBox(const QString& prompt, int style, const QString& title)
{
    shown.push_back({prompt, style, title, forms::MousePointer()});
    // The low three bits of style hold the button set; masking drops icon and other flags above
    // them.
    if (answers.empty())
        return (style & 7) == forms::vbYesNoCancel || (style & 7) == forms::vbOKCancel ? forms::vbCancel
                                                                                      : forms::vbOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedFolderDialog::BrowseForFolder(QWidget*, const QString& prompt, const QString& startFolder)
{
    prompts << prompt;
    startFolders << startFolder;
    if (answers.empty())
        return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedSaveDialog::GetSaveFileName(QWidget*, const QString& filter, const QString& initialFolder,
                                            const QString& initialName, const QString& title)
{
    asked.push_back({filter, initialFolder, initialName, title, forms::MousePointer()});
    if (answers.empty())
        return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<forms::Refusal> ScriptedDocumentOpener::OpenDocument(const QUrl& url, std::function<void()> refusedLater)
{
    opened.push_back(url);
    // Kept at the same position as its URL in opened, so a test can invoke it later.
    refusals.push_back(std::move(refusedLater));
    return refusal;
}

bool ScriptedTrayIcon::Add(const QIcon& newIcon, const QString& newTip)
{
    // Logged before the check, so refused attempts show up in calls too.
    calls << QStringLiteral("add:") + newTip;
    if (!available)
        return false;
    present = true;
    icon = newIcon;
    tip = newTip;
    return true;
}

bool ScriptedTrayIcon::Modify(const QIcon& newIcon, const QString& newTip)
{
    calls << QStringLiteral("modify:") + newTip;
    if (!present)
        return false;
    icon = newIcon;
    tip = newTip;
    return true;
}

bool ScriptedTrayIcon::Delete()
{
    calls << QStringLiteral("delete");
    // Only the first Delete after an Add returns true.
    const bool was = present;
    present = false;
    return was;
}

}
