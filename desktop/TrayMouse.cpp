#include "app/Form1.h"
#include "forms/Desktop.h"
#include "forms/Twips.h"

#include <QCursor>
#include <QMenu>

// The tray reports its mouse messages here, as a move over txtLOG whose x is the message
// number in twips and whose y is 0.
void Form1::txtLOG_MouseMove(int, int, float x, float y)
{
    if (y != 0)
        return;
    const float message = x / forms::TwipsPerPixel;
    if (message == forms::WM_LBUTTONUP)
        setVisible(!isVisible());
    else if (message == forms::WM_RBUTTONUP)
        MENU_FILE->popup(QCursor::pos());
}
