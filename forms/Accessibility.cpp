/*
 * Adjusts what screen readers are told about widgets and draws focus frames. Callers mark a widget
 * with a dynamic property; the factory installed with Qt reads the marks when an interface is
 * requested and picks a matching class, or leaves the widget to Qt. A control area's interface
 * reads the hidden mark afresh each time its children are listed. Changes and passing notes go out
 * as accessibility events on the widget itself.
 */
#include "forms/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

namespace forms {

namespace {

// Set by the public functions below and read by Factory and FilteredWidget; a widget without the
// property reads as false.
const char* const HiddenProperty = "mosaikoHiddenFromAccessibility";
const char* const ImageProperty = "mosaikoShownAsImage";
const char* const NamedListProperty = "mosaikoNamedList";

// A control area whose list of children leaves out the ones hidden from accessibility.
class FilteredWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // The count, the lookup and the reverse lookup all use children(), so their indices agree.
    // Were one to count hidden widgets, a reader would land on the wrong control.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An object that is no widget casts to null, which the list never holds, so it gives -1 as
        // well.
        return child ? int(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    // Built anew on each call, so a widget hidden, added or removed since the last call is
    // accounted for. Separate windows, focus frames and menus are left out even without the mark.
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

// A drop-down list named by its accessible name, its entries as its one child (the popup's
// list), opened and closed by its actions as Qt's own combo box is.
class NamedList : public QAccessibleWidget {
public:
    explicit NamedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // The current entry is reported as the value; the name and the other texts come from the
        // base class, which uses the accessible name.
        return t == QAccessible::Value ? list()->currentText() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // The same visibility test decides in doAction whether to open or close, so the reported
        // state and the effect of the action agree.
        s.expanded = list()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both actions toggle the popup; an unknown action name is ignored.
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

// The object's type and marks decide, not the class name passed in. A null result tells Qt that
// this factory has nothing for the object, so that Qt's own interface is used.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* area = qobject_cast<ControlArea*>(object))
        return new FilteredWidget(area);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(ImageProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    auto* list = qobject_cast<QComboBox*>(widget);
    if (list && list->property(NamedListProperty).toBool())
        return new NamedList(list);
    return nullptr;
}

void InstallFactory()
{
    // The static's initialiser runs once, however often this is called, so the factory is not
    // registered twice.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

// Qt makes and keeps a control's interface the first time the control tells of a change
// (filling a list does): one made before the control was marked is dropped, so that the
// factory makes the next.
void Remake(QWidget* widget)
{
    InstallFactory();
    // The query makes an interface if there is none yet; dropping that one too is harmless, as the
    // next query makes another.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Puts the focus frame around its widget while the widget has the focus.
class FocusFollower : public QObject {
public:
    // With the widget as its parent, the follower is deleted along with it.
    explicit FocusFollower(QWidget* widget) : QObject(widget), m_frame(new QFocusFrame(widget)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_frame->setWidget(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::FocusOut)
            m_frame->setWidget(nullptr);
        // The event is only observed: returning true would keep the widget from handling its own
        // focus change.
        return false;
    }

private:
    QFocusFrame* m_frame;
};

}

// Needs no Remake: the mark is read by the parent area's interface at each listing, not by the
// widget's own.
void HideFromAccessibility(QWidget* widget)
{
    InstallFactory();
    widget->setProperty(HiddenProperty, true);
}

void DescribeChange(QWidget* widget, const QString& description)
{
    // Set before the events go out, so that a reader asking in response gets the new text.
    widget->setAccessibleDescription(description);
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void ShowAsImage(QWidget* picture)
{
    picture->setProperty(ImageProperty, true);
    Remake(picture);
}

void NameByAccessibleName(QComboBox* list)
{
    list->setProperty(NamedListProperty, true);
    Remake(list);
}

// Each call adds another follower with its own frame, so call it once per widget.
void ShowFocus(QWidget* widget)
{
    widget->installEventFilter(new FocusFollower(widget));
}

void ScrollByKeyboard(QAbstractScrollArea* area)
{
    area->setFocusPolicy(Qt::StrongFocus);
    ShowFocus(area);
}

void Announce(const QString& note)
{
    // With no control in focus there is nothing to carry the note, and it is dropped.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    const QString description = focused->accessibleDescription();
    focused->setAccessibleDescription(note);
    QAccessibleEvent told(focused, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&told);
    // The second event tells readers that the old description holds again; without it they could
    // keep the note as the control's description.
    focused->setAccessibleDescription(description);
    QAccessibleEvent back(focused, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&back);
}

}
