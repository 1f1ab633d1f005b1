/*
 * Accepts the status-bar calls without acting on them; both int results are 0.
 */
#include "desktop/modStatusBar.h"

#include <QMainWindow>

namespace modStatusBar {

int CreateStatusBar(QMainWindow&, const QString&)
{
    return 0;
}

int SetStatusText(QMainWindow&, const QString&)
{
    return 0;
}

void DestroyStatusBar()
{
}

}
