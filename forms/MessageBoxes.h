#pragma once
#include <QString>

class QWidget;

namespace forms {

// Message box styles: buttons + icon + default button.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
};

// Answers; closing a box counts as Cancel where it has one, else OK.
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Where the program asks a person something. Texts use CR LF for line breaks.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int MsgBox(const QString& prompt, int style, const QString& title) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    int MsgBox(const QString& prompt, int style, const QString& title) override;

private:
    QWidget* m_owner;
};

}
