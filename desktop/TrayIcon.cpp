#include "desktop/TrayIcon.h"

#include "forms/Desktop.h"

namespace modShellNotifyIcon {

NotifyIconData TrayNotifyData;

namespace {
constexpr qsizetype TipLength = 128;

void fill(const QIcon& icon, const QString& tip)
{
    TrayNotifyData.hIcon = icon;
    TrayNotifyData.szTip = TrayTip(tip);
}
}

QString TrayTip(const QString& text)
{
    return text.left(TipLength);
}

bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    fill(icon, tip);
    return tray.Add(TrayNotifyData.hIcon, TrayNotifyData.szTip);
}

bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip)
{
    fill(icon, tip);
    return tray.Modify(TrayNotifyData.hIcon, TrayNotifyData.szTip);
}

bool DeleteTrayIcon(forms::TrayIcon& tray)
{
    return tray.Delete();
}

}
