#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>

namespace services {

// An inert stand-in for a web-browser pane: it offers the operations and raises the
// events the window uses, keeps the address it was last sent to, and draws nothing.
// Events carry the pane's index first, so that one handler serves all panes.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(int index, QWidget* parent = nullptr);
    int Index() const { return m_index; }

    // Raises BeforeNavigate2; unless a handler cancels, the address becomes the pane's
    // location and the document counts as complete.
    void Navigate(const QString& url);
    QString LocationURL() const { return m_location; }

    bool Visible() const { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    bool TabStop() const;
    void setTabStop(bool tabStop);
    // Position in the parent, in twips.
    double Top() const;
    double Left() const;
    void setTop(double twips);
    void setLeft(double twips);
    // 0 brings the pane to the front, 1 sends it to the back.
    void ZOrder(int position);
    bool RegisterAsBrowser() const { return m_registerAsBrowser; }
    void setRegisterAsBrowser(bool on) { m_registerAsBrowser = on; }
    // The pane's automation object, handed out as a target for a new window.
    QObject* Object() { return this; }

signals:
    void BeforeNavigate2(int Index, QObject* pDisp, const QString& URL, int Flags, const QString& TargetFrameName,
                         const QByteArray& PostData, const QString& Headers, bool& Cancel);
    void NewWindow2(int Index, QObject*& ppDisp, bool& Cancel);
    void WindowClosing(int Index, bool IsChildWindow, bool& Cancel);
    void DocumentComplete(int Index, QObject* pDisp, const QString& URL);
    void StatusTextChange(int Index, const QString& Text);
    void TitleChange(int Index, const QString& Text);

private:
    int m_index;
    QString m_location;
    bool m_registerAsBrowser = false;
};

// The blank page every pane loads: twelve ASCII lines, each ended by CR LF.
QByteArray BlankPage();
// Writes the blank page to path as a scratch file, never through a link in its place; a
// failure leaves no partial file and is not reported, since nothing depends on the page.
void WriteBlankPage(const QString& path);

}
