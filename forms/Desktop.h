#pragma once
#include <QIcon>
#include <QList>
#include <QString>
#include <QSystemTrayIcon>
#include <QUrl>
#include <functional>
#include <memory>

namespace forms {

// Hands a document or web address to the desktop; false when it is refused at once. The
// desktop may also refuse it later, once its opener has tried: then refusedLater is called.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual bool OpenDocument(const QUrl& url, std::function<void()> refusedLater) = 0;
};

// Mouse messages reported over the tray icon.
inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_MBUTTONUP = 520;

// The notification-area icon. Mouse activity over it comes back through onMouse as the
// number of the mouse message.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual bool Add(const QIcon& icon, const QString& tip) = 0;
    virtual bool Modify(const QIcon& icon, const QString& tip) = 0;
    virtual bool Delete() = 0;
    // Whether a notification area is there to show the icon now.
    virtual bool Available() const = 0;
    std::function<void(int message)> onMouse;
};

// The mouse messages that one activation of a Qt tray icon stands for. A double click
// arrives after the activation of its first click and carries its second release.
QList<int> TrayMouseMessages(QSystemTrayIcon::ActivationReason reason);

// Through the desktop's opener, xdg-open: refused at once when the document is not there
// or the opener does not start, later when the opener ends in failure (nothing can show
// it). The opener may run for as long as the document is shown, so it is not waited for.
class QtDocumentOpener : public DocumentOpener {
public:
    bool OpenDocument(const QUrl& url, std::function<void()> refusedLater) override;
};

// Over QSystemTrayIcon. Add answers false without a notification area; the icon is still
// kept, so that it appears should a notification area start later.
class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool Add(const QIcon& icon, const QString& tip) override;
    bool Modify(const QIcon& icon, const QString& tip) override;
    bool Delete() override;
    bool Available() const override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

}
