/*
 * Provides volumes for tests: a bindfs mount whose daemon can be frozen, so that calls reaching it
 * hang until it resumes, and a small tmpfs. StoppableMount checks for its tools, enters a private
 * mount namespace, starts the daemon and waits for the mount, keeping the reason for any failure
 * in m_unavailable. Throttle stops and resumes that daemon in turn from its own thread, so it must
 * be destroyed before the mount it refers to.
 */
#include "tests/support/StoppableMount.h"

#include "core/common/VolumeCalls.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

namespace {

QString MountNamespace()
{
    // Uses thread-self because threads of one process can be in different mount namespaces; equal
    // link targets mean the same namespace.
    return QFile::symLinkTarget(QStringLiteral("/proc/thread-self/ns/mnt"));
}

}

QString EnterPrivateMountNamespace()
{
    // unshare moves only the calling thread, and making the whole tree private keeps later mounts
    // from spreading back outside.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("no private mount namespace can be made here: ") + QString::fromLocal8Bit(std::strerror(errno));
    const QString ours = MountNamespace();
    // A thread inherits its creator's namespace, so a worker started before the unshare still
    // reports the old one.
    const auto workers = VolumeCalls::Run<QString>(QStringLiteral("/"), [] { return MountNamespace(); });
    if (!workers || *workers != ours)
        return QStringLiteral("worker threads were started outside the private mount namespace; run this test alone");
    return {};
}

namespace {

bool Listed(const QString& point)
{
    for (const VolumeCalls::Mount& mount : VolumeCalls::MountTable()) {
        if (mount.point == point)
            return true;
    }
    return false;
}

bool RunQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}

StoppableMount::StoppableMount()
{
    // Listed() compares paths as text, so symbolic links are resolved first.
    m_point = QDir(m_base.path()).canonicalPath() + QStringLiteral("/volume");
    m_unavailable = mount();
}

QString StoppableMount::mount()
{
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse");
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    if (bindfs.isEmpty())
        return QStringLiteral("no bindfs");
    if (const QString refused = EnterPrivateMountNamespace(); !refused.isEmpty())
        return refused;
    QDir().mkpath(m_point);
    m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    // With -f bindfs stays in the foreground, so m_daemon's process id is the one stop() and
    // resume() must signal.
    m_daemon.start(bindfs, {QStringLiteral("-f"), m_backing.path(), m_point});
    if (!m_daemon.waitForStarted(5000))
        return QStringLiteral("bindfs does not start");
    // A started process has not necessarily mounted yet; the wait also ends early if the daemon
    // exits.
    if (!QTest::qWaitFor([this] { return mounted() || m_daemon.state() == QProcess::NotRunning; }, 10000) || !mounted())
        return QStringLiteral("bindfs could not mount a volume here");
    return {};
}

bool StoppableMount::mounted() const
{
    return Listed(m_point);
}

void StoppableMount::stop()
{
    ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

void StoppableMount::resume()
{
    ::kill(pid_t(m_daemon.processId()), SIGCONT);
}

StoppableMount::~StoppableMount()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // A stopped daemon could neither serve the unmount nor exit afterwards.
    resume();
    // The lazy unmount is the fallback for a volume still in use.
    if (!RunQuietly(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_point}) || mounted())
        RunQuietly(QStringLiteral("umount"), {QStringLiteral("-l"), m_point});
    if (mounted())
        ADD_FAILURE() << "the FUSE volume at " << m_point.toStdString() << " could not be unmounted";
    if (!m_daemon.waitForFinished(10000)) {
        ADD_FAILURE() << "the bindfs daemon did not end after its volume was unmounted";
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

Throttle::Throttle(StoppableMount& mount, std::chrono::milliseconds stopped, std::chrono::milliseconds running)
{
    m_cycle = std::thread([this, &mount, stopped, running] {
        std::unique_lock lock(m_mutex);
        while (!m_end) {
            mount.stop();
            // Waiting releases the mutex, so the destructor can set m_end and cut the pause short;
            // resume() still follows, so the loop never ends with the daemon stopped.
            m_ending.wait_for(lock, stopped, [this] { return m_end; });
            mount.resume();
            m_ending.wait_for(lock, running, [this] { return m_end; });
        }
    });
}

Throttle::~Throttle()
{
    {
        const std::lock_guard lock(m_mutex);
        m_end = true;
    }
    m_ending.notify_all();
    m_cycle.join();
}

ScratchMount::ScratchMount(const QString& name) : m_name(name)
{
    QDir().mkpath(point());
    m_mounted = ::mount("mosaiko-test", QFile::encodeName(point()).constData(), "tmpfs", 0, "size=1m") == 0;
}

ScratchMount::~ScratchMount()
{
    if (m_mounted && ::umount2(QFile::encodeName(point()).constData(), MNT_DETACH) != 0)
        ADD_FAILURE() << "the scratch volume at " << point().toStdString() << " could not be unmounted";
}

QString ScratchMount::point() const
{
    return QDir(m_folder.path()).canonicalPath() + QLatin1Char('/') + m_name;
}

}
