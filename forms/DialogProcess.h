#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QWindow;

namespace forms {

// Qt's file dialogs ask the file system on the thread that shows them, and a volume that
// does not answer holds that thread in the kernel; their file-info thread is even waited
// for at exit. So the window shows them in a process of its own program, as a desktop
// portal would: the window stays disabled but answering meanwhile, and the end of the
// program (a close, SIGTERM, the session's end) kills that process and never waits for it.

// Shows the dialog a dialog process serves for request, over owner's window; the text the
// dialog chose, or "" when it was cancelled, failed or the program is ending.
QString ShowInDialogProcess(QWidget* owner, const QStringList& request);

// The dialog process's side: reads the request from standard input, answers it with
// serve (which shows the dialog over the asking window, when there is one), writes the
// answer to standard output and ends the process.
[[noreturn]] void ServeDialogRequest(const std::function<QString(const QStringList& request, QWindow* owner)>& serve);

}
