#pragma once
#include <QImage>
#include <QString>

class QWidget;
struct AppPaths;
namespace forms {
struct Platform;
}

// What the save-as command works with: the window (the dialogs' owner) and what it holds.
struct SaveAsWindow {
    forms::Platform& platform;
    QWidget* owner;
    const AppPaths& paths;
    // Where the save dialog opens next.
    QString& strSaveDlg;
    // The warning that stops the save, if any; the card to save.
    QString warning;
    const QImage& card;
};

// The save-as command: the warning if there is one, else the save dialog until the card is
// saved as PNG (or BMP) or the user gives up.
void SaveAs(SaveAsWindow window);
