#include "app/WindowMain.h"
#include "cli/ComposeCommand.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {
// A window library that cannot be loaded ends the program with the loader's reason.
int StartWindow(int argc, char** argv)
{
    void* window = dlopen(WindowLibrary, RTLD_NOW | RTLD_LOCAL);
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
