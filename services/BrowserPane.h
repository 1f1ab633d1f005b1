#pragma once
#include <QWidget>

namespace services {

// An inert stand-in for a web-browser pane: it offers the operations the window uses
// and shows nothing.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(int index, QWidget* parent = nullptr);
    int Index() const { return m_index; }
    bool Visible() const { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }

private:
    int m_index;
};

}
