#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>

namespace forms {

// Single-line text box with a free tag.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    QString Tag;
};

// Multi-line text box whose text model separates lines with CR LF, as the settings file
// and the memo rules expect. Change is raised whenever the text changes. Ctrl+A selects
// the whole text; no combination with the A key and Ctrl ever inserts a character. Tab and
// Shift+Tab move the focus and never insert a TAB.
class MultiLineTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget* parent = nullptr);
    QString Text() const;
    void setText(const QString& text);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}
