#include "program/WindowLibrary.h"
#include "app/WindowMain.h"
#include "cli/ComposeCommand.h"
#include "core/common/Constants.h"
#include "core/common/VersionTag.h"
#include "core/common/WorkingMemory.h"

#include <QString>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string_view>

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

const QString WindowHelp = QStringLiteral(
    "使い方: Mosaiko [オプション]\n"
    "        Mosaiko compose [compose のオプション]\n"
    "\n"
    "オプションなしで起動すると、ギルドカード画像とQR画像を合成するウィンドウを開きます\n"
    "(ディスプレイが必要です)。compose はウィンドウを開かずに合成して保存します。\n"
    "\n"
    "  -h, --help               この説明を表示する\n"
    "  -v, --version            バージョンを表示する\n"
    "  -display ディスプレイ    ウィンドウを開くXのディスプレイ(例: :0)\n"
    "  -platform 名前           ウィンドウに使うQtのプラットフォーム(xcb、wayland など)\n"
    "\n"
    "終了コード: 0 ウィンドウを閉じた、1 ウィンドウのライブラリを読み込めない、\n"
    "2 オプションの誤り\n"
    "\n");

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

enum class Request { Window, Help, Version, UsageError };

struct Reading {
    Request request = Request::Window;
    QString problem;
};

// Qt's own options that the window passes on, each followed by its value: the X display and
// the platform, and the session with which a desktop's session manager restores the window.
bool IsQtOptionWithValue(std::string_view arg)
{
    return arg == "-display" || arg == "-platform" || arg == "-session";
}

// What the arguments ask for, read before any window library is loaded: help and the version
// need no display, and an option the program does not know never opens a window.
Reading ReadArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return {Request::Help, {}};
        if (arg == "-v" || arg == "--version")
            return {Request::Version, {}};
        if (IsQtOptionWithValue(arg)) {
            if (++i == argc)
                return {Request::UsageError, QString::fromLocal8Bit(arg) + QStringLiteral(" には値が必要です。")};
            continue;
        }
        if (arg.starts_with('-') && arg != Constants::DialogProcessArgument)
            return {Request::UsageError, QStringLiteral("知らないオプションです: ") + QString::fromLocal8Bit(arg)};
    }
    return {};
}
}

int main(int argc, char** argv)
{
    // "compose" runs the command line without a window.
    if (argc > 1 && std::strcmp(argv[1], "compose") == 0)
        return cli::Compose(argc, argv);
    const Reading reading = ReadArguments(argc, argv);
    switch (reading.request) {
    case Request::Help:
        Print(stdout, WindowHelp + cli::ComposeHelp());
        return 0;
    case Request::Version:
        Print(stdout, VersionTag() + QLatin1Char('\n'));
        return 0;
    case Request::UsageError:
        Print(stderr, QStringLiteral("Mosaiko: ") + reading.problem +
                          QStringLiteral("\n使い方は Mosaiko --help で表示されます。\n"));
        return cli::UsageError;
    case Request::Window:
        break;
    }
    return StartWindow(argc, argv);
}
