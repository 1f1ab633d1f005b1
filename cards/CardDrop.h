#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class Form1;

// The source folder that dropped files name: a folder itself, or the folder that holds the
// card files dropped. "" unless every one of them names the same folder that way.
QString DroppedCardFolder(const QList<QUrl>& urls);

// Takes a folder or card files dropped anywhere on the main window as the source folder,
// as if chosen with the folder button; every other drop of files is refused. Text dragged
// without files stays with the text fields.
class CardDrop : public QObject {
public:
    explicit CardDrop(Form1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void useFolder(const QString& folder);

    Form1& m_form;
};
