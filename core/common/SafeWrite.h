#pragma once
#include <QByteArray>
#include <QString>

// Every file the program writes goes through here. The new content is written beside the
// target, synced and only then renamed into place, so that a full disk, a write error or a
// crash never leaves a target cut short: it holds either its old content or the new one.
namespace SafeWrite {

// Writes the bytes as the file's whole content, replacing an existing file and keeping its
// permissions when it is the user's own (another account's file passes on no mode: the new
// one has the user's umask). Only a regular file is replaced: a folder (EISDIR), a device,
// a FIFO or a socket (EEXIST) in the target's place, or where a link leads, is refused,
// and nothing opens it. A symbolic link is followed only where the kernel's
// protected_symlinks rule would let this user follow it, whatever the system's setting:
// another user's link in a shared sticky folder such as /tmp is refused. A file the user
// may not write is refused too. False when the file could not be written whole; the target
// is then as it was and no temporary file is left.
bool WriteFile(const QString& path, const QByteArray& bytes);

// Whether WriteFile(path, ...) would get as far as writing: the checks it makes first, and
// nothing more; nothing is created, changed or logged. A full disk or a failing device can
// still stop the write itself.
bool CanReplace(const QString& path);

// The same for a scratch file of the program's own, read back at once and deleted
// afterwards: it is not synced to the disk, since after a crash the next start deletes it
// anyway, and a symbolic link in its place is replaced, never written through.
bool WriteScratchFile(const QString& path, const QByteArray& bytes);

// The system's error number of this thread's last write above, as errno gave it where the
// write failed; 0 when that write succeeded. Every failure is logged with its reason too.
int LastError();

// Deletes this user's temporary files that writes of processes no longer running left in
// the folder (a crash or a kill between writing and renaming). Every write does this for
// its own folder first.
void RemoveLeftovers(const QString& folder);

}
