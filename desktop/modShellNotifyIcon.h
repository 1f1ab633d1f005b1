/*
 * Declares functions that work on a tray the caller passes in by reference, so a forward
 * declaration of TrayIcon is enough.
 */
#pragma once
#include <QIcon>
#include <QString>

namespace forms {
class TrayIcon;
}

// The notification-area icon of the program.
namespace modShellNotifyIcon {
bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool DeleteTrayIcon(forms::TrayIcon& tray);
}
