#include "common/SafeWrite.h"

#include "common/Files.h"

#include <QRandomGenerator>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace SafeWrite {

namespace {

namespace fs = std::filesystem;

enum class Durability { Synced, Scratch };

// A temporary file is named by this prefix, the id of the process writing it, "-" and a
// random number. The id tells a leftover of a dead process from a write still under way.
constexpr std::string_view Prefix = ".mosaiko-write-";

std::string temporaryName(const fs::path& folder)
{
    return (folder / (std::string(Prefix) + std::to_string(::getpid()) + '-' +
                      std::to_string(QRandomGenerator::global()->generate64())))
        .string();
}

// A symbolic link stays a link: the file it points to gets the new content.
fs::path resolvedTarget(const QString& path)
{
    fs::path target = ToFsPath(path);
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        fs::path resolved = fs::canonical(target, error);
        if (!error)
            return resolved;
    }
    return target;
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

    void keepModeOf(const fs::path& target)
    {
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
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
                return false;
            next += written;
            left -= size_t(written);
        }
        return true;
    }

    // Closes the file, which then has its name; with Synced its content is on the disk first.
    bool finish(Durability durability)
    {
        const bool synced = durability == Durability::Scratch || ::fsync(m_fd) == 0;
        const bool done = synced && giveName();
        return ::close(std::exchange(m_fd, -1)) == 0 && done;
    }

    bool renameTo(const fs::path& target)
    {
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    bool giveName()
    {
        if (!m_name.empty())
            return true;
        std::string name = temporaryName(m_folder);
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        m_name = std::move(name);
        return true;
    }

    fs::path m_folder;
    std::string m_name;
    int m_fd = -1;
};

bool writerAlive(std::string_view idAndRest)
{
    pid_t pid = 0;
    const auto parsed = std::from_chars(idAndRest.data(), idAndRest.data() + idAndRest.size(), pid);
    if (parsed.ec != std::errc() || pid <= 0)
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool write(const QString& path, const QByteArray& bytes, Durability durability)
{
    const fs::path target = resolvedTarget(path);
    Temporary file(target.parent_path());
    if (!file.isOpen())
        return false;
    file.keepModeOf(target);
    if (!file.write(bytes) || !file.finish(durability))
        return false;
    // Replacing a file by rename makes ext4 write the new content out at once, which a
    // scratch file does not need: the old one goes first.
    if (durability == Durability::Scratch)
        ::unlink(target.c_str());
    return file.renameTo(target);
}

}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, Durability::Synced);
}

bool WriteScratchFile(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, Durability::Scratch);
}

void RemoveLeftovers(const QString& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(ToFsPath(folder), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(Prefix) && !writerAlive(std::string_view(name).substr(Prefix.size()))) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

}
