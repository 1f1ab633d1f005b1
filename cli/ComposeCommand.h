#pragma once
#include <QString>

// "Mosaiko compose": the card composed and written without a window or a display, with the
// same pixels and bytes as the window's save.
namespace cli {

// The exit statuses of the command.
enum ExitStatus { Composed = 0, UsageError = 2, CardMissing = 3, WriteFailed = 4 };

// The command's help, as --help prints it.
QString ComposeHelp();

// Runs the command; argv[1] is "compose".
int Compose(int argc, char** argv);

}
