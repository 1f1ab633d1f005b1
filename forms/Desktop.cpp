/*
 * Hands documents to xdg-open and keeps one notification-area icon through Qt. A refusal reaches
 * OpenDocument's caller in one of two ways: as the return value when it is known at once, or
 * through refusedLater when the process finishes badly. The tray methods share one owned icon,
 * which exists from Add until Delete.
 */
#include "forms/Desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace forms {

std::optional<Refusal> QtDocumentOpener::OpenDocument(const QUrl& url, std::function<void()> refusedLater)
{
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return Refusal::NotFound;
    // Owned by the application: an opener still running at exit (it runs a viewer in the
    // foreground on some desktops) is ended then, and the viewer it started stays.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, refusedLater = std::move(refusedLater)](int code, QProcess::ExitStatus status) {
                         // This runs inside the process's own signal, so its deletion is left to
                         // the event loop.
                         opener->deleteLater();
                         if ((status != QProcess::NormalExit || code != 0) && refusedLater)
                             refusedLater();
                     });
    opener->start(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    if (opener->waitForStarted())
        return std::nullopt;
    // A process that never started emits no finished, so it is deleted here and refusedLater stays
    // uncalled.
    delete opener;
    return Refusal::OpenerDidNotStart;
}

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::Add(const QIcon& icon, const QString& tip)
{
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(tip);
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (onActivated)
            onActivated(reason);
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
    // False here means there is no area to show the icon in; the new icon and tip are kept all the
    // same.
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

bool QtTrayIcon::Available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}
