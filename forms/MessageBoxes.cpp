/*
 * Turns a packed style number into a Qt message box, and the button pressed into an answer number.
 * The low three bits choose the buttons, bits 4 to 6 the icon, and bits 8 and 9 the default
 * button. MsgBox blocks in exec until the box is closed.
 */
#include "forms/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace forms {

namespace {

// The flags tell Qt which buttons to create; the list adds the order that a default-button index
// counts in.
struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QList<QMessageBox::StandardButton> order;
};

ButtonSet buttonsFor(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {QMessageBox::Ok | QMessageBox::Cancel, {QMessageBox::Ok, QMessageBox::Cancel}};
    case vbYesNoCancel:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}};
    case vbYesNo: return {QMessageBox::Yes | QMessageBox::No, {QMessageBox::Yes, QMessageBox::No}};
    default: return {QMessageBox::Ok, {QMessageBox::Ok}};
    }
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    case QMessageBox::Cancel: return vbCancel;
    default: return vbOK;
    }
}

}

int QtMessageBoxes::MsgBox(const QString& prompt, int style, const QString& title)
{
    const ButtonSet set = buttonsFor(style);
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(iconFor(style), title, text, set.buttons, m_owner);
    // Style 260 (256 + 4) gives index 1, which is No in a Yes/No box; an index past the list
    // leaves the default to Qt.
    const int defaultIndex = (style >> 8) & 3;
    if (defaultIndex < set.order.size())
        box.setDefaultButton(set.order[defaultIndex]);
    // Esc or closing the window counts as this button, so a Yes/No box closed that way answers
    // vbNo.
    box.setEscapeButton(set.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : set.order.last());
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    return clicked == QMessageBox::NoButton ? (set.buttons.testFlag(QMessageBox::Cancel) ? vbCancel : vbOK)
                                            : answerFor(clicked);
}

}
