#include "app/Form1.h"
#include "core/common/Constants.h"
#include "core/common/Files.h"
#include "services/BrowserPane.h"

using services::BrowserPane;

namespace {

// A new member of the pane array starts hidden, with the name, position and size of member 0.
BrowserPane* loadPane(std::map<int, BrowserPane*>& panes, int index)
{
    BrowserPane* first = panes.at(0);
    auto* pane = new BrowserPane(index, first->parentWidget());
    pane->setObjectName(first->objectName());
    pane->setGeometry(first->geometry());
    pane->setVisible(false);
    panes[index] = pane;
    return pane;
}

}

void Form1::connectPane(BrowserPane* pane)
{
    connect(pane, &BrowserPane::BeforeNavigate2, this, &Form1::WebIE_BeforeNavigate2);
    connect(pane, &BrowserPane::NewWindow2, this, &Form1::WebIE_NewWindow2);
    connect(pane, &BrowserPane::WindowClosing, this, &Form1::WebIE_WindowClosing);
}

void Form1::InitBrowserPanes()
{
    Form1_TimerENDFLAG.stop();
    Form1_TimerENDFLAG.setInterval(100);

    const QString page = appPaths.tempFolder + Constants::BlankPageFile;
    // A refused start shows no page and leaves the running instance's page alone.
    if (!m_refused && !PathFileExists(page))
        services::WriteBlankPage(page);

    BrowserPane* pane0 = WebIE.at(0);
    connectPane(pane0);
    pane0->Navigate(page);
    pane0->setTabStop(false);
    pane0->setVisible(true);
    pane0->ZOrder(0);

    BrowserPane* pane1 = loadPane(WebIE, 1);
    connectPane(pane1);
    pane1->Navigate(page);
    pane1->setTabStop(false);
    pane1->setVisible(false);

    BrowserPane* pane99 = loadPane(WebIE, 99);
    connectPane(pane99);
    pane99->Navigate(page);
    pane99->setTabStop(false);
    pane99->setVisible(true);
    pane99->setTop(ScaleHeight());
    pane99->setLeft(ScaleWidth());
    pane99->ZOrder(1);
}

// Pane 1 never loads anything itself: its navigations go to pane 0.
void Form1::WebIE_BeforeNavigate2(int Index, QObject*, const QString& URL, int, const QString&, const QByteArray&,
                                  const QString&, bool& Cancel)
{
    if (Index != 1)
        return;
    WebIE.at(0)->Navigate(URL);
    Cancel = true;
}

// A new window asked for by pane 0 opens in pane 1, which hands it back to pane 0.
void Form1::WebIE_NewWindow2(int Index, QObject*& ppDisp, bool&)
{
    if (Index != 0)
        return;
    WebIE.at(1)->setRegisterAsBrowser(true);
    ppDisp = WebIE.at(1)->Object();
}

// A page script may not close pane 0.
void Form1::WebIE_WindowClosing(int Index, bool, bool& Cancel)
{
    if (Index == 0)
        Cancel = true;
}
