#pragma once
#include <QString>
#include <QResizeEvent>
#include <QWidget>

class QAbstractScrollArea;
class QComboBox;

namespace forms {

// The area that holds a window's controls. Helper controls hidden from accessibility in it
// stay out of the tree that screen readers walk.
class ControlArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    // The area took a new size: it scrolls in the window, so it may do so after the window.
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        emit resized();
    }
};

// Leaves a helper control of a ControlArea, never shown to the user, out of what screen
// readers see.
void HideFromAccessibility(QWidget* widget);

// Gives a control the description a screen reader reads after its name, and tells them
// that the name and the description changed (a caption carries a mark that changes).
void DescribeChange(QWidget* widget, const QString& description);

// Shows a widget that only shows a picture to screen readers as an image; its accessible
// name and description say what it shows.
void ShowAsImage(QWidget* picture);

// Lets screen readers read a drop-down list by its accessible name. Qt on Linux gives them
// the current entry as its name, which does not say what the list is for; the entry stays
// its value.
void NameByAccessibleName(QComboBox* list);

// Draws a focus frame around the widget while it has the focus, for widgets whose style
// shows none of its own.
void ShowFocus(QWidget* widget);

// Lets Tab stop on a scroll area, whose arrow and page keys then scroll it, and shows when
// it has the focus.
void ScrollByKeyboard(QAbstractScrollArea* area);

// Tells screen readers a passing note: as a change of the focused control's description,
// which they read out for the control in focus. The description is given back at once.
void Announce(const QString& note);

}
