/*
 * Hands the notification-area icon to the given tray and returns its answer, cutting the tip to
 * 128 UTF-16 units on both add and modify.
 */
#include "desktop/TrayIcon.h"

#include "forms/Desktop.h"

namespace modShellNotifyIcon {

namespace {
constexpr qsizetype TipLength = 128;
}

QString TrayTip(const QString& text)
{
    return text.left(TipLength);
}

bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    return tray.Add(icon, TrayTip(tip));
}

bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    return tray.Modify(icon, TrayTip(tip));
}

bool DeleteTrayIcon(forms::TrayIcon& tray)
{
    return tray.Delete();
}

}
