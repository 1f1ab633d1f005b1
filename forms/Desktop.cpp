#include "forms/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace forms {

bool QtDocumentOpener::OpenDocument(const QUrl& url)
{
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

QList<int> TrayMouseMessages(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: return {WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick: return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case QSystemTrayIcon::Context: return {WM_RBUTTONUP};
    case QSystemTrayIcon::MiddleClick: return {WM_MBUTTONUP};
    default: return {};
    }
}

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::Add(const QIcon& icon, const QString& tip)
{
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(tip);
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        for (int message : TrayMouseMessages(reason)) {
            if (onMouse)
                onMouse(message);
        }
    });
    m_icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::Modify(const QIcon& icon, const QString& tip)
{
    if (!m_icon)
        return false;
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::Delete()
{
    if (!m_icon)
        return false;
    m_icon->hide();
    m_icon.reset();
    return true;
}

}
