#pragma once
#include <QCheckBox>

namespace forms {

// A check box with the values 0 unchecked, 1 checked and 2 grey. A user's click toggles
// between 0 and 1; any change of the value, by the user or by the program, raises Click.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    int Value() const;
    // Refuses (returns false) any value outside 0..2.
    bool setValue(int value);

signals:
    void Click();

protected:
    void nextCheckState() override;
};

}
