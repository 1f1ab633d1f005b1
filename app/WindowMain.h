#pragma once

// The window's program, in a library of its own that the program loads only when it starts
// the window, so that the command line runs without Qt Widgets and what the window needs.
extern "C" __attribute__((visibility("default"))) int mosaiko_window_main(int argc, char** argv);

// The name the program looks the entry up by.
inline constexpr const char* WindowMainSymbol = "mosaiko_window_main";

// The window's library, found from the program's own folder: beside the program in a
// build, in the private library folder of an installed copy.
inline constexpr const char* WindowLibrary = "libmosaiko-window.so";
