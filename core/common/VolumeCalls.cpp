/*
 * Runs work that may hang on a volume on worker threads, so that its caller can stop waiting. A
 * LongCall queues a task, Serve runs it and marks it done, and waitUntil watches for its return,
 * the caller's limit or a stall. A stalled call is charged to its volume, and new calls there are
 * turned away until the charged ones have returned. One mutex guards the queue, the counts and the
 * calls' flags.
 */
#include "core/common/VolumeCalls.h"

#include "core/common/Files.h"
#include "core/common/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace VolumeCalls {

using Clock = std::chrono::steady_clock;

namespace detail {
// Shared by the LongCall and the worker, so it lasts until both have let go. The fields done,
// outlasted and stuckOn are touched only under the Workers mutex; progressed is atomic because the
// task updates it without the lock.
struct Call {
    std::function<void()> task;
    // When the call last moved on: its start, or its last Progressed().
    std::atomic<Clock::rep> progressed{Clock::now().time_since_epoch().count()};
    bool done = false;
    // Its caller stopped waiting while it made progress: its return is announced.
    bool outlasted = false;
    QString stuckOn;  // the volume charged with it once it made no progress in time

    Clock::time_point stallsAt() const
    {
        // Relaxed order is enough, as the time stands alone and publishes no other data.
        return Clock::time_point(Clock::duration(progressed.load(std::memory_order_relaxed))) + Deadline;
    }
};
}

namespace {

using detail::Call;

// The call the worker on this thread runs.
thread_local Call* current = nullptr;

// The mount table writes a space, tab, newline or backslash in a path as \ and three octal digits.
QString Unescape(const QByteArray& field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // For "\040" the code is 32, a space: one byte is added and, with the loop's own step,
        // four are passed. A backslash not followed by an octal number stays as it is.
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

struct Workers {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Call>> queue;
    // Workers waiting for a task. One that has been woken counts until it holds the lock again,
    // and its call stays in the queue just as long.
    int idle = 0;
    QHash<QString, int> stuck;  // mount point -> calls on it that have not returned
};

// Never destroyed: a worker stuck on a volume may outlive everything else.
Workers& workers()
{
    static Workers* const all = new Workers;
    return *all;
}

// Raises the signal on the window's thread.
void Announce(void (Notifier::*signal)())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [signal] { emit(Answers().*signal)(); }, Qt::QueuedConnection);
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
        current = call.get();
        call->task();
        current = nullptr;
        lock.lock();
        call->done = true;
        // The volume is free again only when the last call charged to it returns: with two stuck,
        // the first return leaves the count at 1 and announces nothing.
        if (!call->stuckOn.isEmpty() && --w.stuck[call->stuckOn] == 0) {
            qCInfo(lcFiles).noquote() << "volume" << call->stuckOn << "answers again";
            w.stuck.remove(call->stuckOn);
            Announce(&Notifier::answered);
        } else if (call->stuckOn.isEmpty() && call->outlasted) {
            Announce(&Notifier::returned);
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
        // With nothing stuck, the usual case, the mount table need not be read. Otherwise it is
        // read between the two locks, so that the mutex is not held meanwhile.
        const std::lock_guard lock(w.mutex);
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
        // The number of optional fields varies, so type and source are found from the "-". In "36
        // 35 98:0 / /mnt rw - ext4 /dev/sdb1 rw" it is field 6, which puts the type at 7 and the
        // source at 8.
        const qsizetype separator = fields.indexOf(QByteArray("-"));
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
        // The added slash keeps "/mnt/usb" from claiming "/mnt/usb2/a". The root never matches a
        // longer path this way, which is why it is the starting value.
        const bool holds = absolute == mount.point || absolute.startsWith(mount.point + QLatin1Char('/'));
        if (holds && mount.point.size() > volume.size())
            volume = mount.point;
    }
    return volume;
}

namespace detail {
bool Run(const QString& path, std::function<void()> task)
{
    // Any outcome but Returned gives false, and the task may then still run later: it must own
    // whatever it uses.
    return LongCall(path, std::move(task)).WaitAtMost(Deadline) == Outcome::Returned;
}
}

void Progressed()
{
    // Outside a worker there is no current call, and this does nothing.
    if (current)
        current->progressed.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

LongCall::LongCall(const QString& path, std::function<void()> task) : m_path(path)
{
    Workers& w = workers();
    Answers();  // made on the caller's thread, where its signals are to be delivered
    // No call is made for a volume known to be stuck, which spares a worker; waiting then gives
    // NotAnswering at once.
    if (KnownStuck(w, path))
        return;
    m_call = std::make_shared<Call>();
    m_call->task = std::move(task);
    const std::lock_guard lock(w.mutex);
    w.queue.push_back(m_call);
    // A thread is started only when the queued calls outnumber the idle workers: two queued with
    // one idle gives 2 > 1 and a new worker.
    if (qsizetype(w.queue.size()) > w.idle)
        std::thread(Serve).detach();
    else
        w.queued.notify_one();
}

Outcome LongCall::WaitAtMost(std::chrono::milliseconds atMost)
{
    return waitUntil(Clock::now() + atMost);
}

Outcome LongCall::Wait()
{
    return waitUntil(Clock::time_point::max());
}

Outcome LongCall::waitUntil(Clock::time_point end)
{
    if (!m_call)
        return Outcome::NotAnswering;
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    for (;;) {
        // A finished call counts as returned even when its time has run out too, so done is asked
        // first.
        if (m_call->done)
            return Outcome::Returned;
        if (!m_call->stuckOn.isEmpty())
            return Outcome::NotAnswering;
        const Clock::time_point now = Clock::now();
        if (now >= m_call->stallsAt())
            break;
        if (now >= end) {
            m_call->outlasted = true;
            return Outcome::Going;
        }
        // Progressed() wakes nobody, so the wait ends at the stall time known now and the loop
        // works it out afresh. This also bounds the wait when end is the clock's maximum.
        w.finished.wait_until(lock, std::min(end, m_call->stallsAt()));
    }
    lock.unlock();
    const QString volume = VolumeOf(m_path);
    lock.lock();
    // The lock was released while the mount table was read, so both flags are asked again.
    // Charging a call that has already returned would leave a count no worker takes back.
    if (m_call->done)
        return Outcome::Returned;
    if (!m_call->stuckOn.isEmpty())
        return Outcome::NotAnswering;
    m_call->stuckOn = volume;
    ++w.stuck[volume];
    lock.unlock();
    qCWarning(lcFiles).noquote() << "volume" << volume << "did not answer within" << Deadline.count()
                                 << "ms; it is passed over until it does";
    return Outcome::NotAnswering;
}

bool PathExists(const QString& path)
{
    // The path is captured by copy, as the task can outlast this call. A volume that does not
    // answer reads as a missing path.
    return Run<bool>(path, [path] { return PathFileExists(path); }).value_or(false);
}

Notifier& Answers()
{
    static Notifier* const notifier = new Notifier;
    return *notifier;
}

}
