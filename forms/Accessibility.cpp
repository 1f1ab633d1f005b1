#include "forms/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

namespace forms {

namespace {

const char* const HiddenProperty = "mosaikoHiddenFromAccessibility";

// A control area whose list of children leaves out the ones hidden from accessibility.
class FilteredWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> children() const
    {
        QList<QWidget*> list;
        for (QObject* object : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(object);
            if (w && !w->isWindow() && !w->property(HiddenProperty).toBool() && !qobject_cast<QFocusFrame*>(w) &&
                !qobject_cast<QMenu*>(w))
                list << w;
        }
        return list;
    }
};

QAccessibleInterface* FilteringFactory(const QString&, QObject* object)
{
    auto* area = qobject_cast<ControlArea*>(object);
    return area ? new FilteredWidget(area) : nullptr;
}

}

void HideFromAccessibility(QWidget* widget)
{
    static const bool installed = (QAccessible::installFactory(FilteringFactory), true);
    (void)installed;
    widget->setProperty(HiddenProperty, true);
}

void DescribeChange(QWidget* widget, const QString& description)
{
    widget->setAccessibleDescription(description);
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

}
