// Whether the safe writer puts a file's content on the disk before the file takes the
// target's name: after a crash the target must hold its old content or the whole new one.
// This program's own fsync and fdatasync stand in for the C library's (the writer is linked
// into it statically, so its calls land here): each notes what it syncs, then goes on to
// the real call.
#include "core/common/SafeWrite.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::TempFolder;

namespace {

// One sync: the file synced, its size then, and whether it already had the target's name.
struct Sync {
    ino_t inode;
    off_t size;
    bool alreadyTheTarget;
};

std::mutex watching;
// The target of the write being watched; none outside a test, when syncs are only passed on.
std::optional<std::string> watchedTarget;
std::vector<Sync> syncs;

std::optional<ino_t> inodeAt(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_ino;
}

void noteSync(int fd)
{
    const std::lock_guard lock(watching);
    struct stat status {};
    if (!watchedTarget || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    syncs.push_back({status.st_ino, status.st_size, inodeAt(*watchedTarget) == status.st_ino});
}

template <typename Call>
Call next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// The syncs of regular files made while one write runs.
std::vector<Sync> syncsOfWrite(const QString& target, const QByteArray& bytes)
{
    {
        const std::lock_guard lock(watching);
        watchedTarget = QFile::encodeName(target).toStdString();
        syncs.clear();
    }
    EXPECT_TRUE(SafeWrite::WriteFile(target, bytes));
    const std::lock_guard lock(watching);
    watchedTarget.reset();
    return syncs;
}

}

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    noteSync(fd);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    noteSync(fd);
    return real(fd);
}

TEST(SafeWriteSync, TheNewContentIsOnTheDiskBeforeItTakesTheTargetsName)
{
    const QByteArray bytes(100000, 'n');
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        TempFolder folder;
        const QString target = folder.file(QStringLiteral("Mosaiko.ini"));
        if (replacing)
            folder.write(QStringLiteral("Mosaiko.ini"), "old content");

        const std::vector<Sync> seen = syncsOfWrite(target, bytes);

        ASSERT_EQ(folder.read(QStringLiteral("Mosaiko.ini")), bytes);
        const std::optional<ino_t> written = inodeAt(QFile::encodeName(target).toStdString());
        const auto before = std::find_if(seen.begin(), seen.end(), [&](const Sync& sync) {
            return sync.inode == written && !sync.alreadyTheTarget;
        });
        ASSERT_NE(before, seen.end()) << "the file was not synced before it was renamed into place";
        EXPECT_EQ(before->size, bytes.size()) << "synced before all of it was written";
    }
}
