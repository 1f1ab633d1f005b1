/*
 * Passes each call straight to the given tray, with the tip at its full length, and returns the
 * tray's answer.
 */
#include "desktop/modShellNotifyIcon.h"

#include "forms/Desktop.h"

namespace modShellNotifyIcon {

bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    return tray.Add(icon, tip);
}

bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    return tray.Modify(icon, tip);
}

bool DeleteTrayIcon(forms::TrayIcon& tray)
{
    return tray.Delete();
}

}
