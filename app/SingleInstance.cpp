#include "app/SingleInstance.h"

#include "core/common/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QWidget>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The server is a plain Unix socket whose connections are the calls: a local socket of Qt
// Network would bring that module and the ten libraries it links to every start.

namespace {
// The socket address of path; false when the path does not fit into one.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

int unixSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}
}

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent),
      m_lockPath(folder.isEmpty() ? QString() : folder + QStringLiteral("/Mosaiko-") + key + QStringLiteral(".lock")),
      m_serverPath(folder.isEmpty() ? QString() : folder + QStringLiteral("/Mosaiko-") + key + QStringLiteral(".socket"))
{
    m_burst.setSingleShot(true);
    m_burst.setInterval(BurstQuiet);
}

SingleInstance::~SingleInstance()
{
    stopAnswering();
}

// A lock in a folder that another account made or can write is no lock: that account can
// delete it, and Qt's folder in /tmp can be made by anyone.
QString SingleInstance::RuntimeFolder()
{
    const QString runtime = PrivateRuntimeFolder();
    return QDir::cleanPath(runtime.isEmpty() ? PrivateCacheFolder() : runtime);
}

QString SingleInstance::KeyOf(const QString& exePath)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(exePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(16));
}

bool SingleInstance::anotherRunning()
{
    if (m_lockPath.isEmpty())
        return false;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Never stale by age: a lock is stale when the process that made it is gone, or when
    // it says nothing readable (a run that ended while making it).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && heldByNobody()) {
        m_lock->removeStaleLockFile();
        m_lock->tryLock(0);
    }
    if (m_lock->isLocked())
        return false;
    const bool heldByALiveInstance = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (heldByALiveInstance)
        callTheRunningOne();
    return heldByALiveInstance;
}

bool SingleInstance::heldByNobody() const
{
    qint64 pid = 0;
    QString host, program;
    return m_lock->error() == QLockFile::LockFailedError && !m_lock->getLockInfo(&pid, &host, &program);
}

void SingleInstance::AnswerCalls()
{
    sockaddr_un address;
    if (!m_lock || !m_lock->isLocked() || m_server >= 0 || !socketAddress(m_serverPath, address))
        return;
    // Holding the lock, this is the only instance: a server file left by a crashed run is stale.
    ::unlink(address.sun_path);
    const int server = unixSocket();
    if (server < 0)
        return;
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    if (::bind(server, at, sizeof address) != 0 || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 ||
        ::listen(server, SOMAXCONN) != 0) {
        ::close(server);
        return;
    }
    m_server = server;
    m_calls = std::make_unique<QSocketNotifier>(server, QSocketNotifier::Read);
    connect(m_calls.get(), &QSocketNotifier::activated, this, &SingleInstance::answer);
}

void SingleInstance::answer()
{
    // A bounded number per wake-up, so that a caller that never stops cannot hold the loop.
    int calls = 0;
    for (int caller; calls < CallsPerWakeUp && (caller = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;
         ++calls)
        ::close(caller);
    if (calls == 0)
        return;
    // One burst of calls brings the window to the front once: raising it costs the window
    // far more than a call costs the caller.
    const bool burstGoesOn = m_burst.isActive();
    m_burst.start();
    if (!burstGoesOn)
        emit ActivationRequested();
}

void SingleInstance::stopAnswering()
{
    if (m_server < 0)
        return;
    m_calls.reset();
    ::close(m_server);
    m_server = -1;
    QFile::remove(m_serverPath);
}

void SingleInstance::callTheRunningOne() const
{
    // The connection itself is the call; the running instance needs nothing more. It is
    // not waited for: an instance too busy to take the call is still running.
    sockaddr_un address;
    const int caller = unixSocket();
    if (caller < 0)
        return;
    // Whether it was answered makes no difference to this start, which is refused either way.
    if (socketAddress(m_serverPath, address))
        static_cast<void>(::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(caller);
}

void BringToFront(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
