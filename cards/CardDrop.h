#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// The source folder that dropped files name: a folder itself, or the folder that holds the
// card files dropped. "" unless every one of them names the same folder that way.
QString DroppedCardFolder(const QList<QUrl>& urls);

// Hands a folder or card files dropped anywhere on the window over as the source folder;
// every other drop of files is refused, and refused is called while such files are dragged
// over the window. Text dragged without files stays with the text fields.
class CardDrop : public QObject {
public:
    CardDrop(QWidget& window, std::function<void(const QString& folder)> useFolder, std::function<void()> refused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    std::function<void(const QString&)> m_useFolder;
    std::function<void()> m_refused;
};
