#include "app/SingleInstance.h"

#include "common/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace {
constexpr int CallTimeoutMs = 2000;
}

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent),
      m_lockPath(folder.isEmpty() ? QString() : folder + QStringLiteral("/Mosaiko-") + key + QStringLiteral(".lock")),
      m_serverPath(folder.isEmpty() ? QString() : folder + QStringLiteral("/Mosaiko-") + key + QStringLiteral(".socket")),
      m_server(std::make_unique<QLocalServer>())
{
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = m_server->nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
            emit ActivationRequested();
        }
    });
}

SingleInstance::~SingleInstance() = default;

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
    if (m_lock->isLocked()) {
        listen();
        return false;
    }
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

void SingleInstance::listen()
{
    // Holding the lock, this is the only instance: a server file left by a crashed run is stale.
    QLocalServer::removeServer(m_serverPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_serverPath);
}

void SingleInstance::callTheRunningOne() const
{
    // The connection itself is the call; the running instance needs nothing more.
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    socket.waitForConnected(CallTimeoutMs);
}

void BringToFront(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
