#include "desktop/TrayClicks.h"

#include "forms/Desktop.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::seconds TrayCheckInterval{1};

}

TrayClicks::TrayClicks(QWidget& window, const forms::TrayIcon& tray, std::function<bool()> windowGone)
    : m_window(window), m_tray(tray), m_windowGone(std::move(windowGone))
{
}

// Only the tray brings back a window it hid: should the notification area go away (its
// panel ends), the window is shown again instead of staying out of reach.
void TrayClicks::showAgainWithoutTray()
{
    auto* check = new QTimer(this);
    connect(check, &QTimer::timeout, this, [this, check] {
        if (m_window.isVisible() || m_windowGone()) {
            check->deleteLater();
            return;
        }
        if (m_tray.Available())
            return;
        m_window.show();
        check->deleteLater();
    });
    check->start(TrayCheckInterval);
}

// The commands of the menu work while the window is hidden too.
void TrayClicks::Activated(QSystemTrayIcon::ActivationReason reason, QMenu& contextMenu)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        m_window.setVisible(!m_window.isVisible());
        if (!m_window.isVisible())
            showAgainWithoutTray();
    } else if (reason == QSystemTrayIcon::Context) {
        contextMenu.popup(QCursor::pos());
    }
}
