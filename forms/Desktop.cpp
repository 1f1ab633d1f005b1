#include "forms/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSystemTrayIcon>

namespace forms {

bool QtDocumentOpener::OpenDocument(const QUrl& url)
{
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::Add(const QIcon& icon, const QString& tip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(tip);
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onMouse)
            return;
        if (reason == QSystemTrayIcon::Trigger)
            onMouse(514);
        else if (reason == QSystemTrayIcon::Context)
            onMouse(517);
    });
    m_icon->show();
    return true;
}

bool QtTrayIcon::Modify(const QIcon& icon, const QString& tip)
{
    if (!m_icon)
        return false;
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    return true;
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
