#pragma once
#include <QString>
#include <filesystem>

namespace Module1 {
// Deletes one file; every failure, a missing file included, is ignored.
void KillFileQuiet(const QString& path);
}

// True when a file or a folder of that name exists.
bool PathFileExists(const QString& path);

// The path in the system's 8-bit encoding, as the file system expects it.
std::filesystem::path ToFsPath(const QString& path);
