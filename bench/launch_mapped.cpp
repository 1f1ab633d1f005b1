// Starts a program and waits, without polling, until the window manager maps its first
// top-level window; then prints "<pid> <microseconds to the map> <CPU microseconds of all
// its threads until then, those that have ended included>" and leaves the program running.
//   launch_mapped PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long microsecondsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A counter of the CPU time of the process and of every thread it starts, ended ones
// included (a thread's own schedstat goes with it); -1 when the kernel refuses it.
int cpuClock(pid_t pid)
{
    perf_event_attr attributes{};
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_SOFTWARE;
    attributes.config = PERF_COUNT_SW_TASK_CLOCK;
    attributes.inherit = 1;
    return int(syscall(SYS_perf_event_open, &attributes, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

long long cpuMicroseconds(int clock)
{
    long long nanoseconds = 0;
    return read(clock, &nanoseconds, sizeof nanoseconds) == sizeof nanoseconds ? nanoseconds / 1000 : -1;
}

// Waits for the next event for at most the given time; false when none came.
bool waitForEvent(Display* display, XEvent& event, int seconds)
{
    const long long deadline = microsecondsNow() + seconds * 1000000LL;
    while (!XPending(display)) {
        const long long left = deadline - microsecondsNow();
        if (left <= 0)
            return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        timeval timeout{left / 1000000, left % 1000000};
        if (select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &timeout) < 0 && errno != EINTR)
            return false;
    }
    XNextEvent(display, &event);
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "launch_mapped: no X display\n");
        return 1;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    // The program starts once its CPU clock runs.
    int go[2];
    if (pipe2(go, O_CLOEXEC) != 0)
        return 1;
    const long long started = microsecondsNow();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output goes with the errors, so that a caller reading this
        // launcher's output does not wait for the program to end.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        char byte;
        if (read(go[0], &byte, 1) == 1)
            execv(argv[1], argv + 1);
        _exit(127);
    }
    const int clock = cpuClock(pid);
    if (clock < 0) {
        std::perror("launch_mapped: no CPU clock for the program");
        kill(pid, SIGKILL);
        return 1;
    }
    if (write(go[1], "x", 1) != 1)
        return 1;
    XEvent event;
    while (waitForEvent(display, event, 20)) {
        if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display) || event.xmap.override_redirect)
            continue;
        const long long mapped = microsecondsNow();
        std::printf("%d %lld %lld\n", pid, mapped - started, cpuMicroseconds(clock));
        return 0;
    }
    std::fprintf(stderr, "launch_mapped: no window was mapped\n");
    return 1;
}
