#include "app/Form1.h"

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

// A left click on the icon hides a shown window and shows a hidden one; a double click
// toggles once more, as its second click. A right click pops up the File menu at the
// pointer, whose commands work while the window is hidden too. Nothing else does anything.
void Form1::TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        setVisible(!isVisible());
        if (!isVisible())
            showAgainWithoutTray();
    } else if (reason == QSystemTrayIcon::Context) {
        MENU_FILE->popup(QCursor::pos());
    }
}
