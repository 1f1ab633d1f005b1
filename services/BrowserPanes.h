#pragma once
#include "services/BrowserPane.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>

namespace services {

// The window's browser panes by their index: pane 0, placed with the other controls, and the
// panes 1 and 99 loaded beside it, which hand their navigations and new windows to pane 0.
class BrowserPanes {
public:
    // The first pane, which the window creates and places.
    void setFirst(BrowserPane* pane) { m_panes[0] = pane; }
    // Loads panes 1 and 99 in the first one's place and shows the page in all three; pane 99
    // waits at (left, top) twips.
    void Load(const QString& page, double left99, double top99);

    BrowserPane* Pane(int index) const { return m_panes.at(index); }
    // The pane of that index, or none.
    BrowserPane* Find(int index) const;

    void WebIE_BeforeNavigate2(int Index, QObject* pDisp, const QString& URL, int Flags, const QString& TargetFrameName,
                               const QByteArray& PostData, const QString& Headers, bool& Cancel);
    void WebIE_NewWindow2(int Index, QObject*& ppDisp, bool& Cancel);
    void WebIE_WindowClosing(int Index, bool IsChildWindow, bool& Cancel);

private:
    BrowserPane* loadPane(int index);
    void connectPane(BrowserPane* pane);

    std::map<int, BrowserPane*> m_panes;
};

}
