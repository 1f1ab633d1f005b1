#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// File-system calls on volumes that may stop answering (a stale network share, a FUSE
// daemon that hangs), made so that the window never waits on one for long: each call runs
// on a worker thread and its caller waits at most Deadline. The deadline belongs to one call:
// a call that makes no progress within it (a stat, open or read that does not return) marks
// its volume as not answering; a long call that reports progress (Progressed()) is slow, not
// stuck. A volume marked so is remembered, and further calls on it give no answer at once
// until its stuck call returns; then Answers() reports it. A stuck worker is left to itself,
// never waited for at exit.
namespace VolumeCalls {

constexpr std::chrono::milliseconds Deadline{500};

// One mounted file system as the mount table names it; nothing on the volume is touched.
struct Mount {
    QString point;
    QString type;
    QString source;
};

// The mounts this process sees, in mount order.
QList<Mount> MountTable();
// The mounts a mount table in the kernel's mountinfo form lists, in its order.
QList<Mount> ParseMountTable(const QByteArray& mountinfo);

// The mount point of the volume that holds path, taken from the path's text.
QString VolumeOf(const QString& path);

namespace detail {
struct Call;
bool Run(const QString& path, std::function<void()> task);
}

// Said by a call on its worker each time it has moved on (read another chunk of a file).
void Progressed();

// What became of a call its caller waited for.
enum class Outcome {
    Returned,
    Going,  // still making progress; Answers().returned() follows once it returns
    NotAnswering,  // its volume is known not to answer
};

// A file-system call that may take longer than the deadline as long as it keeps making
// progress, such as reading a large file from slow media.
class LongCall {
public:
    // Starts task, a file-system call on path, on a worker; nothing starts when path's volume
    // is known not to answer.
    LongCall(const QString& path, std::function<void()> task);

    // Waits for the call at most atMost, and less once it has made no progress within the
    // deadline.
    Outcome WaitAtMost(std::chrono::milliseconds atMost);
    // Waits for the call for as long as it keeps making progress.
    Outcome Wait();

private:
    Outcome waitUntil(std::chrono::steady_clock::time_point end);

    QString m_path;
    std::shared_ptr<detail::Call> m_call;
};

// The result of call, a file-system call on path; nothing when path's volume does not
// answer within the deadline or is known not to answer.
template <class T>
std::optional<T> Run(const QString& path, std::function<T()> call)
{
    auto result = std::make_shared<std::optional<T>>();
    if (!detail::Run(path, [call = std::move(call), result] { result->emplace(call()); }))
        return std::nullopt;
    return std::move(*result);
}

// True when a file or folder of that name exists; false also when its volume does not answer.
bool PathExists(const QString& path);

class Notifier : public QObject {
    Q_OBJECT
signals:
    // A volume that did not answer in time has answered; raised on the window's thread.
    void answered();
    // A call that its caller stopped waiting for while it made progress has returned; raised
    // on the window's thread.
    void returned();
};

Notifier& Answers();

}
