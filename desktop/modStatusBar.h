#pragma once
#include <QString>

class QMainWindow;

// The one-part status bar along the bottom edge of the main window.
namespace modStatusBar {
int CreateStatusBar(QMainWindow& owner, const QString& text);
// "" blanks the bar and keeps the last text; a single TAB shows the last text again.
int SetStatusText(QMainWindow& owner, const QString& text);
void DestroyStatusBar();
}
