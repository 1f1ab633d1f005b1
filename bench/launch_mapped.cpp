// Starts a program and waits, without polling, until the window manager maps its first
// top-level window; then prints "<pid> <microseconds to the map> <CPU microseconds of all
// its threads until then>" and leaves the program running.
//   launch_mapped PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long microsecondsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first field of each thread's schedstat is its time on a CPU in nanoseconds.
long long cpuMicroseconds(pid_t pid)
{
    long long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long nanoseconds = 0;
        if (stat >> nanoseconds)
            total += nanoseconds;
    }
    return total / 1000;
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

    const long long started = microsecondsNow();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output goes with the errors, so that a caller reading this
        // launcher's output does not wait for the program to end.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    XEvent event;
    while (waitForEvent(display, event, 20)) {
        if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display) || event.xmap.override_redirect)
            continue;
        const long long mapped = microsecondsNow();
        std::printf("%d %lld %lld\n", pid, mapped - started, cpuMicroseconds(pid));
        return 0;
    }
    std::fprintf(stderr, "launch_mapped: no window was mapped\n");
    return 1;
}
