#pragma once
#include <QFile>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

class Form1;

// Keeps the card model and the drive list in step with the card files and the mounted
// volumes without a click: the kernel reports changes of the card folder (or, while it is
// missing, of its nearest existing parent), of the card files and of the mount table; the
// model learns what changed, and a short quiet time later it is refreshed, and the window
// redrawn from it when anything changed. Nothing is polled; nothing refreshes while a
// dialog or question is open, which would change what it is about.
class LiveCards : public QObject {
    Q_OBJECT
public:
    explicit LiveCards(Form1& form);

    // The mounted volumes changed.
    void VolumesChanged();

signals:
    // A refresh of ours has run.
    void Refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchMountTable();
    void watchFolder();
    void armWatches(const QString& folder);
    void pathChanged(const QString& path);
    void changed();
    void refreshWhenFree();
    void chooseVolumeWithCards();

    Form1& m_form;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QFile m_mountTable;
    // Declared after the file, so that it goes before the file closes.
    std::unique_ptr<QSocketNotifier> m_mountNotifier;
    QPointer<QWidget> m_waitingFor;
    bool m_volumesChanged = false;
};
