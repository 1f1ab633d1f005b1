#pragma once
#include <QString>
#include <QWidget>

namespace forms {

// The area that holds a window's controls. Helper controls hidden from accessibility in it
// stay out of the tree that screen readers walk.
class ControlArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Leaves a helper control of a ControlArea, never shown to the user, out of what screen
// readers see.
void HideFromAccessibility(QWidget* widget);

// Gives a control the description a screen reader reads after its name, and tells them
// that the name and the description changed (a caption carries a mark that changes).
void DescribeChange(QWidget* widget, const QString& description);

}
