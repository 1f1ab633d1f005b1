#pragma once
#include <QIcon>
#include <QString>

namespace forms {
class TrayIcon;
}

// The notification-area icon of the program, managed over one record kept for the run.
namespace modShellNotifyIcon {

// What the last add or modify handed to the tray; the delete uses it unchanged.
struct NotifyIconData {
    QIcon hIcon;
    QString szTip;
};
extern NotifyIconData TrayNotifyData;

// The tip as the tray keeps it: at most 128 characters.
QString TrayTip(const QString& text);

// Each returns the tray's answer (true on success); callers need not look at it.
bool AddTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool ModifyTrayIcon(forms::TrayIcon& tray, const QIcon& icon, const QString& tip);
bool DeleteTrayIcon(forms::TrayIcon& tray);

}
