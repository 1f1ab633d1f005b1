/*
 * Runs blocking file calls on detached worker threads, so that a caller gives up after the
 * deadline, and finds in the mount table which volume to charge with a late call. Run() queues a
 * Call, Serve() executes it, and both settle its outcome under the one mutex in Workers. A late
 * call is counted against its volume, whose further calls are refused until the count is back at
 * zero and Answers() signals.
 */
#include "common/VolumeCalls.h"

#include "common/Files.h"
#include "common/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace VolumeCalls {

namespace {

// The mount table writes a space, tab, newline or backslash in a path as \ and three octal digits.
QString Unescape(const QByteArray& field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: "\040" is octal 40, so 32, a space. If they
        // are not octal, the backslash stays as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                plain += char(code);
                i += 3;
                continue;
            }
        }
        plain += field[i];
    }
    return QFile::decodeName(plain);
}

// Shared by caller and worker, so it lasts until both let go; done and stuckOn are touched only
// under the mutex.
struct Call {
    std::function<void()> task;
    bool done = false;
    QString stuckOn;  // the volume charged with it once its caller stopped waiting
};

struct Workers {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Call>> queue;
    int idle = 0;
    QHash<QString, int> stuck;  // mount point -> calls on it that have not returned
};

// Never destroyed: a worker stuck on a volume may outlive everything else.
Workers& workers()
{
    static Workers* const all = new Workers;
    return *all;
}

void Serve()
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    for (;;) {
        ++w.idle;
        w.queued.wait(lock, [&w] { return !w.queue.empty(); });
        --w.idle;
        const std::shared_ptr<Call> call = w.queue.front();
        w.queue.pop_front();
        lock.unlock();
        call->task();
        lock.lock();
        call->done = true;
        // With two late calls on a volume, the first to return leaves the count at 1 and the
        // volume stays refused. At zero the entry must go, since KnownStuck() tests for the key,
        // not the count.
        if (!call->stuckOn.isEmpty() && --w.stuck[call->stuckOn] == 0) {
            qCInfo(lcFiles).noquote() << "volume" << call->stuckOn << "answers again";
            w.stuck.remove(call->stuckOn);
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] { emit Answers().answered(); }, Qt::QueuedConnection);
        }
        lock.unlock();
        w.finished.notify_all();
        call->task = nullptr;  // what it holds goes outside the lock
        lock.lock();
    }
}

bool KnownStuck(Workers& w, const QString& path)
{
    {
        const std::lock_guard lock(w.mutex);
        // Usually nothing is stuck, and the mount table need not be read.
        if (w.stuck.isEmpty())
            return false;
    }
    const QString volume = VolumeOf(path);
    const std::lock_guard lock(w.mutex);
    return w.stuck.contains(volume);
}

}

QList<Mount> MountTable()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles).nospace().noquote() << "cannot read the mount table: " << table.errorString();
        return {};
    }
    return ParseMountTable(table.readAll());
}

QList<Mount> ParseMountTable(const QByteArray& mountinfo)
{
    QList<Mount> mounts;
    for (const QByteArray& line : mountinfo.split('\n')) {
        // id parent major:minor root point options [optional fields] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        // The optional fields vary in number, so type and source are found from the "-". The empty
        // piece after the last newline is dropped here too.
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        mounts << Mount{Unescape(fields[4]), QString::fromUtf8(fields[separator + 1]), Unescape(fields[separator + 2])};
    }
    return mounts;
}

QString VolumeOf(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString volume = QStringLiteral("/");
    for (const Mount& mount : MountTable()) {
        // The added slash keeps "/mnt/a" from claiming "/mnt/ab". The longest match wins, so a
        // nested mount beats its parent; "/" is the starting value.
        const bool holds = absolute == mount.point || absolute.startsWith(mount.point + QLatin1Char('/'));
        if (holds && mount.point.size() > volume.size())
            volume = mount.point;
    }
    return volume;
}

namespace detail {
bool Run(const QString& path, std::function<void()> task)
{
    Workers& w = workers();
    Answers();  // made on the caller's thread, where its signal is to be delivered
    if (KnownStuck(w, path))
        return false;
    const auto call = std::make_shared<Call>();
    call->task = std::move(task);
    std::unique_lock lock(w.mutex);
    w.queue.push_back(call);
    // A notified worker counts as idle until it wakes, so the queue's length is compared: two
    // queued calls with one idle worker start another thread, and no call waits behind a stuck
    // one.
    if (qsizetype(w.queue.size()) > w.idle)
        std::thread(Serve).detach();
    else
        w.queued.notify_one();
    if (w.finished.wait_for(lock, Deadline, [&call] { return call->done; }))
        return true;
    lock.unlock();
    const QString volume = VolumeOf(path);
    lock.lock();
    // The call may have finished while the lock was released. Charging it now would leave a count
    // that no worker takes back.
    if (call->done)
        return true;
    call->stuckOn = volume;
    ++w.stuck[volume];
    lock.unlock();
    qCWarning(lcFiles).noquote() << "volume" << volume << "did not answer within" << Deadline.count()
                                 << "ms; it is passed over until it does";
    return false;
}
}

bool PathExists(const QString& path)
{
    // The path is captured by value because the task may still run after this caller has returned.
    return Run<bool>(path, [path] { return PathFileExists(path); }).value_or(false);
}

Notifier& Answers()
{
    static Notifier* const notifier = new Notifier;
    return *notifier;
}

}
