#pragma once
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;
class QWidget;
namespace forms {
class TrayIcon;
}

// What the clicks on the tray icon do to the window: a left click hides a shown window and
// shows a hidden one; a double click toggles once more, as its second click. A right click
// pops up the menu given at the pointer. Nothing else does anything.
class TrayClicks : public QObject {
public:
    // windowGone: true once the window is unloaded, when nothing shows it again.
    TrayClicks(QWidget& window, const forms::TrayIcon& tray, std::function<bool()> windowGone);
    void Activated(QSystemTrayIcon::ActivationReason reason, QMenu& contextMenu);

private:
    void showAgainWithoutTray();

    QWidget& m_window;
    const forms::TrayIcon& m_tray;
    const std::function<bool()> m_windowGone;
};
