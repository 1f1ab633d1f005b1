#pragma once
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>

class QMainWindow;
class QStatusBar;

namespace modStatusBar {

// The one-part status bar along the bottom edge of its window, and the text it keeps.
class StatusBar {
public:
    explicit StatusBar(QMainWindow& owner);

    int CreateStatusBar(const QString& text);
    // "" blanks the bar and keeps the last text; a single TAB shows the last text again.
    // Before the bar exists only the last text is updated.
    int SetStatusText(const QString& text);
    void DestroyStatusBar();

    // Shows a note for a while (such as what a command just did), then the text the bar
    // showed before it; a text set meanwhile stays. A note that follows one still shown
    // takes its time over and brings back the same text afterwards.
    void ShowPassingNote(const QString& note, std::chrono::milliseconds shownFor);

    // The text the bar shows; empty without a bar.
    QString StatusText() const;
    // The last text set that was neither empty nor a single TAB.
    const QString& LastText() const { return strStatusBarText; }
    // The bar made by CreateStatusBar; null before it and once it is destroyed.
    QStatusBar* Bar() const;

private:
    QString chooseText(const QString& text);
    void notePassed();

    QMainWindow& m_owner;
    QPointer<QStatusBar> lngStatusBarHwnd;
    QString strStatusBarText;
    // The note on show and the text it stands in front of.
    QTimer m_noteTimer;
    QString m_note;
    QString m_beforeNote;
};

}
