/*
 * Converts Qt paths for std::filesystem, and tests or deletes what they name without throwing.
 */
#include "core/common/Files.h"

#include <QFile>

std::filesystem::path ToFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool PathFileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // With ec passed, a check that fails counts as not found.
    return std::filesystem::exists(ToFsPath(path), ec);
}

namespace Module1 {
void KillFileQuiet(const QString& path)
{
    std::error_code ec;
    std::filesystem::remove(ToFsPath(path), ec);
}
}
