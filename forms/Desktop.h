#pragma once
#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace forms {

// Why the desktop did not open a document.
enum class Refusal { NotFound, OpenerDidNotStart, OpenerFailed };

// Hands a document or web address to the desktop; the refusal when it is refused at once,
// nothing when handed over. The desktop may also refuse it later, once its opener has tried
// and failed: then refusedLater is called.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual std::optional<Refusal> OpenDocument(const QUrl& url, std::function<void()> refusedLater) = 0;
};

// The notification-area icon. Clicks on it come back through onActivated as Qt reports them.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual bool Add(const QIcon& icon, const QString& tip) = 0;
    virtual bool Modify(const QIcon& icon, const QString& tip) = 0;
    virtual bool Delete() = 0;
    // Whether a notification area is there to show the icon now.
    virtual bool Available() const = 0;
    std::function<void(QSystemTrayIcon::ActivationReason reason)> onActivated;
};

// Through the desktop's opener, xdg-open: refused at once when the document is not there
// or the opener does not start, later when the opener ends in failure (nothing can show
// it). The opener may run for as long as the document is shown, so it is not waited for.
class QtDocumentOpener : public DocumentOpener {
public:
    std::optional<Refusal> OpenDocument(const QUrl& url, std::function<void()> refusedLater) override;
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
