#pragma once
#include <QIcon>
#include <QString>

namespace forms {
class TrayIcon;
}

// The notification-area icon of the program. The tray itself keeps the icon and tip last
// handed to it, and finds the icon again for the delete.
namespace modShellNotifyIcon {

// The tip as the tray keeps it: at most 128 characters.
QString TrayTip(const QString& text);

// Each returns the tray's answer (true on success); callers need not look at it.
bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool DeleteTrayIcon(forms::TrayIcon& tray);

}
