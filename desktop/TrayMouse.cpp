#include "app/Form1.h"
#include "forms/Desktop.h"
#include "forms/Twips.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace {

constexpr std::chrono::seconds TrayCheckInterval{1};

}

// Only the tray brings back a window it hid: should the notification area go away (its
// panel ends), the window is shown again instead of staying out of reach.
void Form1::showAgainWithoutTray()
{
    auto* check = new QTimer(this);
    connect(check, &QTimer::timeout, this, [this, check] {
        if (isVisible() || Unloaded()) {
            check->deleteLater();
            return;
        }
        if (platform.tray.Available())
            return;
        show();
        check->deleteLater();
    });
    check->start(TrayCheckInterval);
}

// The tray reports its mouse messages here, as a move over txtLOG whose x is the message
// number in twips and whose y is 0.
void Form1::txtLOG_MouseMove(int, int, float x, float y)
{
    if (y != 0)
        return;
    const float message = x / forms::TwipsPerPixel;
    if (message == forms::WM_LBUTTONUP) {
        setVisible(!isVisible());
        if (!isVisible())
            showAgainWithoutTray();
    } else if (message == forms::WM_RBUTTONUP) {
        MENU_FILE->popup(QCursor::pos());
    }
}
