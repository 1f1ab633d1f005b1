#include "app/WindowLibrary.h"
#include "app/WindowMain.h"
#include "cli/ComposeCommand.h"
#include "common/WorkingMemory.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {
// Only the program's own window library is loaded (see WindowLibrary.h), by its full path:
// a sanitizer's own dlopen would search its run path, not the program's. Anything else ends
// the program with the reason, before any of it runs.
int StartWindow(int argc, char** argv)
{
    const window_library::Choice library =
        window_library::Choose(window_library::ProgramPath(), MOSAIKO_PRIVATE_LIBDIR, window_library::OwnBuildId);
    if (!library.refusal.empty()) {
        std::fprintf(stderr, "%s\n", library.refusal.c_str());
        return 1;
    }
    // Until its window shows, the program allocates megabytes afresh: Qt's and fontconfig's
    // start, the card's files, pictures and thumbnails. 4 MiB in huge pages spare hundreds of
    // page faults; not populated, so that what it never touches stays out of its resident
    // memory (6 MiB raised the peak by most of a huge page).
    ReserveWorkingMemory(std::size_t(4) << 20, false);
    void* window = dlopen(library.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto windowMain =
        window ? reinterpret_cast<decltype(&mosaiko_window_main)>(dlsym(window, WindowMainSymbol)) : nullptr;
    if (!windowMain) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Mosaiko: ウィンドウのライブラリを読み込めません: %s\n",
                     reason ? reason : library.path.c_str());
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
