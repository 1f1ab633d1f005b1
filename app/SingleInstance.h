#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QLockFile;
class QSocketNotifier;
class QWidget;

// One running program per user and per installed copy. The lock and the server that
// lets a second start call the running window to the front live in the user's own
// runtime folder, so other users' runs and their crashed runs never count.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and the server live (none: no lock can be made); key: names
    // this copy of the program.
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;
    // The user's private runtime folder (else a private one in the user's cache), and a key
    // made from the executable's path.
    static QString RuntimeFolder();
    static QString KeyOf(const QString& exePath);

    // True only when a live instance holds the lock; that instance is then asked to come
    // to the front. False when this one now holds the lock, and also when no lock can be
    // made at all (an unwritable or full folder): then the program simply runs.
    bool anotherRunning();
    // From now on a later start calls this instance to the front, if it holds the lock.
    // Called once the window is shown: the refusal does not wait for it.
    void AnswerCalls();

signals:
    // A later start asked this instance to show its window.
    void ActivationRequested();

private:
    static constexpr int CallsPerWakeUp = 64;
    static constexpr std::chrono::milliseconds BurstQuiet{500};

    bool heldByNobody() const;
    void answer();
    void stopAnswering();
    void callTheRunningOne() const;

    const QString m_lockPath;
    const QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    int m_server = -1;
    std::unique_ptr<QSocketNotifier> m_calls;
    // Runs while calls keep coming; a call after a quiet spell starts a new burst.
    QTimer m_burst;
};

// Shows the window in front, restored from the tray or from the minimized state.
void BringToFront(QWidget& window);
