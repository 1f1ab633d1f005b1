#include "services/BrowserPanes.h"

namespace services {

BrowserPane* BrowserPanes::Find(int index) const
{
    const auto pane = m_panes.find(index);
    return pane == m_panes.end() ? nullptr : pane->second;
}

// A new member of the pane array starts hidden, with the name, position and size of member 0.
BrowserPane* BrowserPanes::loadPane(int index)
{
    BrowserPane* first = m_panes.at(0);
    auto* pane = new BrowserPane(index, first->parentWidget());
    pane->setObjectName(first->objectName());
    pane->setGeometry(first->geometry());
    pane->setVisible(false);
    m_panes[index] = pane;
    return pane;
}

// The panes are children of the window's client area and go with it, before the window's
// members do.
void BrowserPanes::connectPane(BrowserPane* pane)
{
    QObject::connect(pane, &BrowserPane::BeforeNavigate2, pane,
                     [this](int Index, QObject* pDisp, const QString& URL, int Flags, const QString& TargetFrameName,
                            const QByteArray& PostData, const QString& Headers, bool& Cancel) {
                         WebIE_BeforeNavigate2(Index, pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel);
                     });
    QObject::connect(pane, &BrowserPane::NewWindow2, pane,
                     [this](int Index, QObject*& ppDisp, bool& Cancel) { WebIE_NewWindow2(Index, ppDisp, Cancel); });
    QObject::connect(pane, &BrowserPane::WindowClosing, pane, [this](int Index, bool IsChildWindow, bool& Cancel) {
        WebIE_WindowClosing(Index, IsChildWindow, Cancel);
    });
}

void BrowserPanes::Load(const QString& page, double left99, double top99)
{
    BrowserPane* pane0 = m_panes.at(0);
    connectPane(pane0);
    pane0->Navigate(page);
    pane0->setTabStop(false);
    pane0->setVisible(true);
    pane0->ZOrder(0);

    BrowserPane* pane1 = loadPane(1);
    connectPane(pane1);
    pane1->Navigate(page);
    pane1->setTabStop(false);
    pane1->setVisible(false);

    BrowserPane* pane99 = loadPane(99);
    connectPane(pane99);
    pane99->Navigate(page);
    pane99->setTabStop(false);
    pane99->setVisible(true);
    pane99->setTop(top99);
    pane99->setLeft(left99);
    pane99->ZOrder(1);
}

// Pane 1 never loads anything itself: its navigations go to pane 0.
void BrowserPanes::WebIE_BeforeNavigate2(int Index, QObject*, const QString& URL, int, const QString&, const QByteArray&,
                                         const QString&, bool& Cancel)
{
    if (Index != 1)
        return;
    m_panes.at(0)->Navigate(URL);
    Cancel = true;
}

// A new window asked for by pane 0 opens in pane 1, which hands it back to pane 0.
void BrowserPanes::WebIE_NewWindow2(int Index, QObject*& ppDisp, bool&)
{
    if (Index != 0)
        return;
    m_panes.at(1)->setRegisterAsBrowser(true);
    ppDisp = m_panes.at(1)->Object();
}

// A page script may not close pane 0.
void BrowserPanes::WebIE_WindowClosing(int Index, bool, bool& Cancel)
{
    if (Index == 0)
        Cancel = true;
}

}
