#include "app/Form1.h"
#include "services/BrowserPane.h"

void Form1::InitBrowserPanes()
{
    Form1_TimerENDFLAG.stop();
    Form1_TimerENDFLAG.setInterval(100);
    WebIE[0]->setVisible(true);
}
