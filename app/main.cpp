#include "app/WindowMain.h"
#include "cli/ComposeCommand.h"
#include "common/WorkingMemory.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {
// The program's own folder, with "/" at its end.
std::string ProgramFolder()
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return {};
    const std::string path(program, std::size_t(length));
    return path.substr(0, path.rfind('/') + 1);
}

// The window's library, by its full path (a sanitizer's own dlopen would search its run
// path, not the program's): beside the program in a build, in the private folder of an
// installed copy. A library that cannot be loaded ends the program with the loader's reason.
int StartWindow(int argc, char** argv)
{
    // Until its window shows, the program allocates megabytes afresh: Qt's and fontconfig's
    // start, the card's files, pictures and thumbnails. 4 MiB in huge pages spare hundreds of
    // page faults; not populated, so that what it never touches stays out of its resident
    // memory (6 MiB raised the peak by most of a huge page).
    ReserveWorkingMemory(std::size_t(4) << 20, false);
    const std::string folder = ProgramFolder();
    void* window = dlopen((folder + WindowLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!window)
        window = dlopen((folder + "../" MOSAIKO_PRIVATE_LIBDIR "/" + WindowLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto windowMain =
        window ? reinterpret_cast<decltype(&mosaiko_window_main)>(dlsym(window, WindowMainSymbol)) : nullptr;
    if (!windowMain) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Mosaiko: ウィンドウのライブラリを読み込めません: %s\n", reason ? reason : WindowLibrary);
        return 1;
    }
    return windowMain(argc, argv);
}
}

int main(int argc, char** argv)
{
    // "compose" runs the command line without a window; every other argument list starts the window.
    if (argc > 1 && std::strcmp(argv[1], "compose") == 0)
        return cli::Compose(argc, argv);
    return StartWindow(argc, argv);
}
