#pragma once
#include "tests/support/TempFolder.h"

#include <QProcess>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// A FUSE volume (bindfs over a temporary folder) whose daemon can be stopped, as a network
// share or a FUSE file system that stops answering. It is mounted in a mount namespace of
// this test process's own, so no other process ever meets it. Whatever happens, it ends
// with its daemon running again and the volume unmounted; a clean-up that fails fails the
// test. Make it before anything starts a worker thread: threads started earlier stay in
// the namespace outside.
class StoppableMount {
public:
    StoppableMount();
    ~StoppableMount();
    StoppableMount(const StoppableMount&) = delete;
    StoppableMount& operator=(const StoppableMount&) = delete;

    // Why no volume could be mounted here (no FUSE, no bindfs, no private mount namespace);
    // empty once it is mounted.
    const QString& unavailable() const { return m_unavailable; }
    // Where the volume is mounted.
    const QString& point() const { return m_point; }
    // The folder the volume shows.
    QString backing() const { return m_backing.path(); }

    void stop();
    void resume();

private:
    QString mount();
    bool mounted() const;

    TempFolder m_backing;
    TempFolder m_base;
    QString m_point;
    QProcess m_daemon;
    QString m_unavailable;
};

// Slow media: the daemon of a mount runs only `running` out of every `stopped + running`,
// so that reading much from the volume takes long, though every call on it returns. It ends
// with the daemon running.
class Throttle {
public:
    Throttle(StoppableMount& mount, std::chrono::milliseconds stopped, std::chrono::milliseconds running);
    ~Throttle();
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ending;
    bool m_end = false;
    std::thread m_cycle;
};

// Moves this process into a mount namespace of its own, whose mounts no other process sees;
// why it cannot (empty when it did). Call it before anything starts a worker thread.
QString EnterPrivateMountNamespace();

// A small tmpfs mounted at a folder of the given name, in this process's mount namespace,
// for as long as it lives.
class ScratchMount {
public:
    explicit ScratchMount(const QString& name = QStringLiteral("volume"));
    ~ScratchMount();
    bool mounted() const { return m_mounted; }
    QString point() const;

private:
    TempFolder m_folder;
    QString m_name;
    bool m_mounted = false;
};

}
