#include "forms/DeferredIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <optional>

namespace forms {

namespace {

// An icon that asks for the real one the first time anything about it is wanted.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> read) : m_read(std::move(read)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString iconName() override { return icon().name(); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon()
    {
        if (!m_icon)
            m_icon = m_read();
        return *m_icon;
    }

    std::function<QIcon()> m_read;
    std::optional<QIcon> m_icon;
};

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* /*widget*/) const override
    {
        // Only what the call names is kept: the option and widget may be gone when it is read.
        const bool rightToLeft = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        // A style set in place of this one takes this one's base with it.
        QPointer<QStyle> base = baseStyle();
        return QIcon(new DeferredIconEngine([base, which, rightToLeft] {
            QStyleOption direction;
            direction.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            return (base ? base.data() : QApplication::style())->standardIcon(which, &direction, nullptr);
        }));
    }
};

}

void DeferStandardIcons()
{
    // A new instance of the style in use, so that one chosen with -style or by the desktop stays.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
}

}
