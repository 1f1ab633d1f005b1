#include "forms/DialogProcess.h"

#include "core/common/Constants.h"
#include "core/common/Log.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace forms {

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(written, 0);
    }
    return true;
}

// The asking window, by the id another process can show a window over: X's only.
quint64 sharedWindowId(QWidget* owner)
{
    if (!owner || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    return quint64(owner->window()->winId());
}

// A dialog process: the request goes to its standard input, the answer comes from its
// standard output. Whatever happens, it is killed at the end and never waited for: it may
// be held by a volume that does not answer.
class DialogProcess {
public:
    DialogProcess() = default;
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    ~DialogProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, WNOHANG);
        }
        if (m_answerEnd >= 0)
            ::close(m_answerEnd);
    }

    bool start(const QByteArray& request)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return false;
        }
        QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        QByteArray argument(Constants::DialogProcessArgument);
        char* argv[] = {program.data(), argument.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const int failed = ::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_answerEnd = fromChild[0];
        if (failed != 0) {
            m_pid = 0;
            ::close(toChild[1]);
            qCWarning(lcFiles) << "The file dialog could not be started:" << std::strerror(failed);
            return false;
        }
        // The request is far smaller than a pipe's buffer: this does not wait for the child.
        const bool sent = writeAll(toChild[1], request);
        ::close(toChild[1]);
        ::fcntl(m_answerEnd, F_SETFL, O_NONBLOCK);
        return sent;
    }

    // Runs the event loop until the answer is complete; false when the program ends first.
    bool waitForAnswer()
    {
        QEventLoop loop;
        bool complete = false;
        QSocketNotifier notifier(m_answerEnd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
            char bytes[4096];
            ssize_t got = 0;
            while ((got = ::read(m_answerEnd, bytes, sizeof bytes)) > 0)
                m_answer.append(bytes, got);
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                complete = true;
                notifier.setEnabled(false);
                loop.quit();
            }
        });
        // The program's end leaves every event loop, this one too.
        loop.exec();
        return complete;
    }

    const QByteArray& answer() const { return m_answer; }

private:
    pid_t m_pid = 0;
    int m_answerEnd = -1;
    QByteArray m_answer;
};

}

QString ShowInDialogProcess(QWidget* owner, const QStringList& request)
{
    QByteArray requestBytes;
    QDataStream out(&requestBytes, QIODevice::WriteOnly);
    out << sharedWindowId(owner) << request;
    DialogProcess process;
    if (!process.start(requestBytes))
        return {};
    QWidget* window = owner ? owner->window() : nullptr;
    if (window)
        window->setEnabled(false);
    const bool answered = process.waitForAnswer();
    if (window)
        window->setEnabled(true);
    QString chosen;
    QDataStream in(process.answer());
    in >> chosen;
    return answered && in.status() == QDataStream::Ok ? chosen : QString();
}

void ServeDialogRequest(const std::function<QString(const QStringList& request, QWindow* owner)>& serve)
{
    // A window that has gone leaves no dialog behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QFile input;
    input.open(STDIN_FILENO, QIODevice::ReadOnly);
    QDataStream in(input.readAll());
    quint64 ownerId = 0;
    QStringList request;
    in >> ownerId >> request;
    QWindow* owner = ownerId != 0 ? QWindow::fromWinId(WId(ownerId)) : nullptr;
    const QString chosen = in.status() == QDataStream::Ok ? serve(request, owner) : QString();
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    out << chosen;
    writeAll(STDOUT_FILENO, answer);
    ::close(STDOUT_FILENO);
    // The dialog's file-info thread may still wait on a volume that does not answer, and
    // destroying the dialog would wait for it: the process ends without destroying anything.
    ::_exit(0);
}

}
