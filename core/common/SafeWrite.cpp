#include "core/common/SafeWrite.h"

#include "core/common/Files.h"
#include "core/common/Log.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace SafeWrite {

namespace {

namespace fs = std::filesystem;

// The error number of this thread's last write, as LastError() gives it.
thread_local int lastError = 0;

// A system call that failed, with its error number taken at once, before clean-up calls
// can change errno.
struct Failure {
    const char* call = "";
    int error = 0;
};

Failure failureOf(const char* call)
{
    return {call, errno};
}

// A user's file is synced and reached through the links the kernel would follow; a scratch
// file is neither.
enum class Kind { UserFile, Scratch };

// A temporary file is named by this prefix, the id of the process writing it, "-" and a
// random number. The id tells a leftover of a dead process from a write still under way.
constexpr std::string_view Prefix = ".mosaiko-write-";

// The kernel's own limit of links met on one path.
constexpr int MaxLinks = 40;

std::string temporaryName(const fs::path& folder)
{
    return (folder / (std::string(Prefix) + std::to_string(::getpid()) + '-' +
                      std::to_string(QRandomGenerator::global()->generate64())))
        .string();
}

// The protected_symlinks rule: a link is followed when it is this user's own, when its folder
// is not both world-writable and sticky, or when the folder's owner made it.
bool mayFollow(const struct stat& entry, const fs::path& folder)
{
    struct stat parent {};
    if (::stat(folder.c_str(), &parent) != 0)
        return false;
    const bool shared = (parent.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return entry.st_uid == ::geteuid() || !shared || entry.st_uid == parent.st_uid;
}

// The path with every link on it resolved as the kernel resolves it under that rule; none
// when a link may not be followed, or when there are too many of them (a loop), with the
// error the kernel would give.
std::optional<fs::path> followedPath(const fs::path& path, std::error_code& error)
{
    fs::path done = path.is_absolute() ? fs::path("/") : fs::current_path(error);
    const fs::path relative = path.relative_path();
    std::vector<fs::path> rest(relative.begin(), relative.end());
    std::reverse(rest.begin(), rest.end());
    int links = 0;
    while (!error && !rest.empty()) {
        const fs::path name = std::move(rest.back());
        rest.pop_back();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            done = done.parent_path();
            continue;
        }
        const fs::path next = done / name;
        struct stat entry {};
        if (::lstat(next.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            done = next;
            continue;
        }
        if (++links > MaxLinks)
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        else if (!mayFollow(entry, done))
            error = std::make_error_code(std::errc::permission_denied);
        if (error)
            return std::nullopt;
        const fs::path target = fs::read_symlink(next, error);
        if (target.is_absolute())
            done = "/";
        const fs::path inTarget = target.relative_path();
        const std::vector<fs::path> parts(inTarget.begin(), inTarget.end());
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
    }
    if (error)
        return std::nullopt;
    return done;
}

// Replacing a file by rename needs only the folder's permission; the file's own counts too.
bool mayReplace(const fs::path& target)
{
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// A new file is made in the target's folder and then renamed: both need the right to write
// in the folder, which a read-only mount takes even from root.
// Asked of the folder's "." entry, so that a file in the folder's place fails as not a
// folder (ENOTDIR), as creating a file in it does.
bool mayCreateIn(const fs::path& folder)
{
    const fs::path inside = (folder.empty() ? fs::path(".") : folder) / ".";
    return ::faccessat(AT_FDCWD, inside.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Only a file's name is ever replaced: a folder, a device, a FIFO or a socket in the target's
// place stays what it is (as root, a link to /dev/null would otherwise replace the device).
// A scratch file replaces a link in its place too. The error number tells why; 0 when the
// target may be replaced or does not exist.
int refusedTarget(const fs::path& target)
{
    struct stat entry {};
    if (::lstat(target.c_str(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode))
        return 0;
    return S_ISDIR(entry.st_mode) ? EISDIR : EEXIST;
}

// The file a write replaces, once every check made before writing has passed: the links
// followed, a node that is no file refused, the rights to replace the file and to create
// one beside it. None, with what failed, otherwise. CanReplace asks exactly this.
std::optional<fs::path> destination(const QString& path, Kind kind, Failure& failure)
{
    const fs::path named = ToFsPath(path);
    std::error_code error;
    std::optional<fs::path> target = kind == Kind::Scratch ? named : followedPath(named, error);
    if (!target) {
        failure = {"following the links", error.value()};
        return std::nullopt;
    }
    if (const int refused = refusedTarget(*target)) {
        failure = {"not a regular file", refused};
        return std::nullopt;
    }
    if ((kind == Kind::UserFile && !mayReplace(*target)) || !mayCreateIn(target->parent_path())) {
        failure = failureOf("faccessat");
        return std::nullopt;
    }
    return target;
}

bool writerAlive(std::string_view idAndRest)
{
    pid_t pid = 0;
    const auto parsed = std::from_chars(idAndRest.data(), idAndRest.data() + idAndRest.size(), pid);
    if (parsed.ec != std::errc() || pid <= 0)
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool leftoverOfADeadWriter(const fs::path& file)
{
    const std::string name = file.filename().string();
    if (!name.starts_with(Prefix) || writerAlive(std::string_view(name).substr(Prefix.size())))
        return false;
    struct stat entry {};
    return ::lstat(file.c_str(), &entry) == 0 && entry.st_uid == ::geteuid();
}

void removeLeftovers(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (leftoverOfADeadWriter(entry->path())) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

// The new content's file in the target's folder. Where the file system allows, it has no
// name until its content is on the disk, so that a crash while writing leaves nothing.
class Temporary {
public:
    explicit Temporary(fs::path folder) : m_folder(std::move(folder))
    {
        const char* where = m_folder.empty() ? "." : m_folder.c_str();
        m_fd = ::open(where, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_name = temporaryName(m_folder);
            m_fd = ::open(m_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (m_fd < 0) {
                m_failure = failureOf("open");
                m_name.clear();
            }
        }
    }
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // The user's own file keeps its mode. Another account's file, which a shared folder lets
    // the user replace, passes on nothing: its mode was that account's choice (a 0777 file
    // would leave the user's new one writable by everybody), so the new one has the user's
    // own (0666 less the umask). A link in the target's place is replaced, and has no mode.
    void keepModeOf(const fs::path& target)
    {
        struct stat old {};
        if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid())
            ::fchmod(m_fd, old.st_mode & 07777);
    }

    bool write(const QByteArray& bytes)
    {
        const char* next = bytes.constData();
        size_t left = size_t(bytes.size());
        while (left > 0) {
            const ssize_t written = ::write(m_fd, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail(written < 0 ? failureOf("write") : Failure{"write", EIO});
            next += written;
            left -= size_t(written);
        }
        return true;
    }

    // Closes the file, which then has its name; a user's file has its content on the disk first.
    bool finish(Kind kind)
    {
        if (kind == Kind::UserFile && ::fsync(m_fd) != 0)
            fail(failureOf("fsync"));
        else
            giveName();
        if (::close(std::exchange(m_fd, -1)) != 0 && m_failure.error == 0)
            fail(failureOf("close"));
        return m_failure.error == 0;
    }

    bool renameTo(const fs::path& target)
    {
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return fail(failureOf("rename"));
        m_name.clear();
        return true;
    }

    // What failed last; its error is 0 while nothing did.
    const Failure& failure() const { return m_failure; }

private:
    bool giveName()
    {
        if (!m_name.empty())
            return true;
        std::string name = temporaryName(m_folder);
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return fail(failureOf("linkat"));
        m_name = std::move(name);
        return true;
    }

    bool fail(const Failure& failure)
    {
        m_failure = failure;
        return false;
    }

    fs::path m_folder;
    std::string m_name;
    int m_fd = -1;
    Failure m_failure;
};

bool failed(const QString& path, const Failure& failure)
{
    lastError = failure.error;
    qCWarning(lcFiles).nospace().noquote()
        << "cannot write " << path << ": " << failure.call << ": " << SystemErrorText(failure.error);
    return false;
}

bool write(const QString& path, const QByteArray& bytes, Kind kind)
{
    Failure failure;
    const std::optional<fs::path> target = destination(path, kind, failure);
    if (!target)
        return failed(path, failure);
    removeLeftovers(target->parent_path());
    Temporary file(target->parent_path());
    if (!file.isOpen())
        return failed(path, file.failure());
    file.keepModeOf(*target);
    if (!file.write(bytes) || !file.finish(kind))
        return failed(path, file.failure());
    // Replacing a file by rename makes ext4 write the new content out at once, which a
    // scratch file does not need: the old one goes first. Either way only the name is
    // replaced, a link in its place included, never a file it points to.
    if (kind == Kind::Scratch)
        ::unlink(target->c_str());
    if (!file.renameTo(*target))
        return failed(path, file.failure());
    lastError = 0;
    return true;
}

}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, Kind::UserFile);
}

bool CanReplace(const QString& path)
{
    Failure ignored;
    return destination(path, Kind::UserFile, ignored).has_value();
}

bool WriteScratchFile(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, Kind::Scratch);
}

int LastError()
{
    return lastError;
}

void RemoveLeftovers(const QString& folder)
{
    removeLeftovers(ToFsPath(folder));
}

}
