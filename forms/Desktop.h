#pragma once
#include <QIcon>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace forms {

// Hands a document or web address to the desktop; false when it is refused.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual bool OpenDocument(const QUrl& url) = 0;
};

// The notification-area icon. Mouse activity over it comes back through onMouse as the
// number of the mouse message (512 move, 513/514 left press/release, 516/517 right...).
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual bool Add(const QIcon& icon, const QString& tip) = 0;
    virtual bool Modify(const QIcon& icon, const QString& tip) = 0;
    virtual bool Delete() = 0;
    std::function<void(int message)> onMouse;
};

class QtDocumentOpener : public DocumentOpener {
public:
    bool OpenDocument(const QUrl& url) override;
};

class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool Add(const QIcon& icon, const QString& tip) override;
    bool Modify(const QIcon& icon, const QString& tip) override;
    bool Delete() override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

}
