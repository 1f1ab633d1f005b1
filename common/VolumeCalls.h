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
// on a worker thread and its caller waits at most Deadline. A volume that did not answer in
// time is remembered, and further calls on it give no answer at once until its stuck call
// returns; then Answers() reports it. A stuck worker is left to itself, never waited for at
// exit.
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
bool Run(const QString& path, std::function<void()> task);
}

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
};

Notifier& Answers();

}
