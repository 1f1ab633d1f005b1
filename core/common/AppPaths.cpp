#include "core/common/AppPaths.h"

#include "core/common/Constants.h"
#include "core/common/VersionTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// A folder of the program's own in a per-user folder, created when missing.
QString ownFolderIn(const QString& root)
{
    if (root.isEmpty())
        return QString();
    const QString folder = root + '/' + ProgramTitle();
    QDir().mkpath(folder);
    return withSlash(folder);
}

// The permissions of a folder of this user's own: the folder itself, not what a link there
// points to. None for anything else.
std::optional<mode_t> ownFolderMode(const QString& folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
        return std::nullopt;
    return status.st_mode & 07777;
}

// Temporary files belong in the session's runtime folder; without a private one, in the cache.
QString userTempFolder()
{
    QString runtime = ownFolderIn(PrivateRuntimeFolder());
    if (!runtime.isEmpty() && FolderWritable(runtime))
        return runtime;
    return PrivateCacheFolder();
}

QString installedReadMe(const QString& appFolder)
{
    return QDir::cleanPath(appFolder + QStringLiteral("../share/mosaiko/") + Constants::ReadMeFile);
}

QString userPicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return withSlash(pictures);
    return withSlash(QDir::homePath());
}

}

bool FolderWritable(const QString& folder)
{
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".write-probe-XXXXXX"));
    return probe.open();
}

AppPaths AppPaths::ForProgramFolder(const QString& appFolder)
{
    if (!InstalledCopy(appFolder) && FolderWritable(appFolder))
        return {appFolder, appFolder, appFolder};
    return {ownFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)), userTempFolder(),
            userPicturesFolder()};
}

bool InstalledCopy(const QString& appFolder)
{
    return !QFileInfo::exists(appFolder + Constants::ReadMeFile) && QFileInfo::exists(installedReadMe(appFolder));
}

QString PrivateRuntimeFolder()
{
    // Read here, not asked of Qt: without the variable Qt warns in English on standard error
    // and makes a folder in /tmp, which the program would refuse anyway.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) && ownFolderMode(runtime) == 0700 ? QDir::cleanPath(runtime) : QString();
}

QString PrivateCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    const QString folder = cache + '/' + ProgramTitle();
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return ownFolderMode(folder) ? withSlash(folder) : QString();
}

QString ReadMePath(const QString& appFolder)
{
    QString beside = appFolder + Constants::ReadMeFile;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = installedReadMe(appFolder);
    return QFileInfo::exists(installed) ? installed : beside;
}
