#pragma once
#include <QPointer>
#include <QString>
#include <chrono>

class QMainWindow;
class QStatusBar;

// The one-part status bar along the bottom edge of the main window.
namespace modStatusBar {

// The status bar made by CreateStatusBar; empty before it and once the bar is destroyed.
extern QPointer<QStatusBar> lngStatusBarHwnd;
// The last text set that was neither empty nor a single TAB.
extern QString strStatusBarText;

int CreateStatusBar(QMainWindow& owner, const QString& text);
// "" blanks the bar and keeps the last text; a single TAB shows the last text again.
// Before the bar exists only the last text is updated.
int SetStatusText(QMainWindow& owner, const QString& text);
void DestroyStatusBar();

// Shows a note for a while (such as what a command just did), then the text the bar showed
// before it; a text set meanwhile stays. A note that follows one still shown takes its time
// over and brings back the same text afterwards.
void ShowPassingNote(QMainWindow& owner, const QString& note, std::chrono::milliseconds shownFor);

// The text the bar shows; empty without a bar.
QString StatusText();

}
