#pragma once
#include <QFile>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

namespace core {
class CardModel;
class Session;
}

// Keeps the card model and the drive list in step with the card files and the mounted
// volumes without a click: the kernel reports changes of the card folder (or, while it is
// missing, of its nearest existing parent), of the card files and of the mount table; the
// model learns what changed, and a short quiet time later it is refreshed, and the window
// told to draw from it when anything changed, and again when reads that outlasted a refresh
// come in. Nothing is polled; nothing refreshes while a dialog or question is open, which
// would change what it is about.
class LiveCards : public QObject {
    Q_OBJECT
public:
    // Follows the folder that the session names for the model; readDrives reads the drive
    // list again when volumes come or go.
    LiveCards(core::CardModel& model, const core::Session& session, std::function<void()> readDrives, QObject* parent);

    // The mounted volumes changed.
    void VolumesChanged();
    // The program is ending: nothing is refreshed any more.
    void Stop() { m_stopped = true; }

signals:
    // The drive list was read again: the window chooses the volume and refreshes.
    void DrivesRefreshed();
    // The model was refreshed and something changed: the window draws from it.
    void CardsChanged();
    // A refresh of ours has run.
    void Refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchMountTable();
    void watchFolder();
    void armWatches(const QString& folder);
    void pathChanged(const QString& path);
    void arrived();
    void changed();
    void refreshWhenFree();

    core::CardModel& m_model;
    const core::Session& m_session;
    std::function<void()> m_readDrives;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QFile m_mountTable;
    // Declared after the file, so that it goes before the file closes.
    std::unique_ptr<QSocketNotifier> m_mountNotifier;
    QPointer<QWidget> m_waitingFor;
    bool m_volumesChanged = false;
    bool m_stopped = false;
};
