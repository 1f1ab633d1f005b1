#include "core/common/Log.h"
#include "core/common/SafeWrite.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SmallMount.h"
#include "tests/support/StoppableMount.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::FileSizeLimit;
using testsupport::TempFolder;

namespace {

QStringList everything(const TempFolder& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A leftover as a write of the given process would leave it.
QString leftover(qint64 pid)
{
    return QStringLiteral(".mosaiko-write-%1-12345").arg(pid);
}

// The user's files are synced before they take their names; scratch files are not, and
// must be just as whole otherwise.
struct Writer {
    const char* name;
    bool (*write)(const QString&, const QByteArray&);
};
const Writer Writers[] = {{"synced", SafeWrite::WriteFile}, {"scratch", SafeWrite::WriteScratchFile}};

// No process has this id: it lies above every limit the kernel allows.
constexpr qint64 DeadProcess = 2147483647;

// A user id that no account on a test machine has.
constexpr uid_t OtherUid = 4242;

TEST(SafeWrite, ReplacesTheWholeFileKeepingItsMode)
{
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        TempFolder folder;
        folder.write(QStringLiteral("real.ini"), QByteArray(5000, 'o'));
        ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("real.ini")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

        ASSERT_TRUE(writer.write(folder.file(QStringLiteral("real.ini")), "new"));
        ASSERT_TRUE(writer.write(folder.file(QStringLiteral("fresh.png")), "png"));

        EXPECT_EQ(folder.read(QStringLiteral("real.ini")), QByteArray("new"));
        EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("real.ini"))),
                  QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner | QFileDevice::WriteUser |
                      QFileDevice::ReadGroup);
        EXPECT_EQ(folder.read(QStringLiteral("fresh.png")), QByteArray("png"));
        EXPECT_EQ(everything(folder), (QStringList{QStringLiteral("fresh.png"), QStringLiteral("real.ini")}));
    }
}

TEST(SafeWrite, AUserFileFollowsTheUsersOwnLinkAScratchFileReplacesIt)
{
    TempFolder folder;
    folder.write(QStringLiteral("real.ini"), "old");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("real.ini")), folder.file(QStringLiteral("link.ini"))));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("real.ini")), folder.file(QStringLiteral("~tmp.bmp"))));

    ASSERT_TRUE(SafeWrite::WriteFile(folder.file(QStringLiteral("link.ini")), "settings"));
    EXPECT_EQ(folder.read(QStringLiteral("real.ini")), QByteArray("settings"));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("link.ini"))).isSymLink());

    ASSERT_TRUE(SafeWrite::WriteScratchFile(folder.file(QStringLiteral("~tmp.bmp")), "bitmap"));
    EXPECT_EQ(folder.read(QStringLiteral("real.ini")), QByteArray("settings"));
    EXPECT_FALSE(QFileInfo(folder.file(QStringLiteral("~tmp.bmp"))).isSymLink());
    EXPECT_EQ(folder.read(QStringLiteral("~tmp.bmp")), QByteArray("bitmap"));
}

struct FailureCase {
    const char* name;
    const char* target;  // inside the folder, which holds "old.png" and the folder "dir.png"
    qsizetype size;
    bool fullDisk;
    int error;  // the system's error number the write reports
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SafeWriteFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SafeWriteFailure, LeavesEveryFileAsItWasAndNoDebrisAndLogsTheReason)
{
    const FailureCase& c = GetParam();
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        TempFolder folder;
        folder.write(QStringLiteral("old.png"), "old");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dir.png")));
        const QStringList before = everything(folder);
        const QByteArray bytes(c.size, 'n');

        ASSERT_TRUE(writer.write(folder.file(QStringLiteral("earlier.png")), "a write that succeeded"));
        ASSERT_EQ(SafeWrite::LastError(), 0);
        ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("earlier.png"))));
        const QString target = folder.file(QString::fromUtf8(c.target));
        // Asked first, the question foresees every refusal but the full disk's.
        EXPECT_EQ(SafeWrite::CanReplace(target), c.fullDisk);
        testsupport::LogCapture log;
        bool written = true;
        {
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk)
                limit.emplace(10);
            written = writer.write(target, bytes);
        }

        EXPECT_FALSE(written);
        EXPECT_EQ(SafeWrite::LastError(), c.error) << SystemErrorText(SafeWrite::LastError()).toStdString();
        const QStringList logged = log.of("mosaiko.files");
        ASSERT_EQ(logged.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(logged[0].contains(target)) << logged[0].toStdString();
        EXPECT_TRUE(logged[0].endsWith(QString::fromLocal8Bit(std::strerror(c.error)))) << logged[0].toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("old.png")), QByteArray("old"));
        EXPECT_EQ(everything(folder), before);
        EXPECT_TRUE(QDir(folder.file(QStringLiteral("dir.png"))).isEmpty());
    }
}

const std::string LongName = [] {
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "長";
    return name + ".png";  // 304 bytes, beyond the 255 a file name may have
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeWriteFailure,
    ::testing::Values(FailureCase{"FullDiskSmallFile", "old.png", 100, true, EFBIG},
                      FailureCase{"FullDiskLargeFile", "old.png", 1 << 20, true, EFBIG},
                      FailureCase{"FullDiskNewFile", "new.png", 100, true, EFBIG},
                      FailureCase{"TargetIsAFolder", "dir.png", 100, false, EISDIR},
                      FailureCase{"FolderMissing", "missing/new.png", 100, false, ENOENT},
                      FailureCase{"PathThroughAFile", "old.png/new.png", 100, false, ENOTDIR},
                      FailureCase{"NameTooLong", LongName.c_str(), 100, false, ENAMETOOLONG}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only file system stops root too: the file there and a new one beside it can be
// replaced until the disk is made read-only, and then neither is, by the question or the write.
// The question itself writes and logs nothing.
TEST(SafeWrite, CanReplaceAnswersAsTheWriteOnAReadOnlyFileSystem)
{
    if (const QString refused = testsupport::EnterPrivateMountNamespace(); !refused.isEmpty())
        GTEST_SKIP() << refused.toStdString();
    TempFolder folder;
    testsupport::SmallMount disk(folder.path());
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a file system here";
    folder.write(QStringLiteral("old.ini"), "old");
    const QStringList targets{folder.file(QStringLiteral("old.ini")), folder.file(QStringLiteral("new.ini"))};
    const testsupport::LogCapture log;
    for (const QString& target : targets)
        EXPECT_TRUE(SafeWrite::CanReplace(target)) << target.toStdString();
    ASSERT_TRUE(disk.makeReadOnly());
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(SafeWrite::CanReplace(target));
        EXPECT_FALSE(SafeWrite::WriteFile(target, "new"));
        EXPECT_EQ(SafeWrite::LastError(), EROFS);
    }
    EXPECT_EQ(log.of("mosaiko.files").size(), targets.size());
    EXPECT_EQ(everything(folder), QStringList{QStringLiteral("old.ini")});
    EXPECT_EQ(folder.read(QStringLiteral("old.ini")), QByteArray("old"));
}

// Makes a node of each kind that is not a regular file; the kinds the system refused to make
// are left out (a device needs root).
QStringList specialFiles(const TempFolder& folder)
{
    QStringList made;
    const auto native = [&](const char* name) { return QFile::encodeName(folder.file(QLatin1String(name))); };
    if (::mkfifo(native("fifo").constData(), 0666) == 0)
        made << QStringLiteral("fifo");
    if (::mknod(native("null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        made << QStringLiteral("null");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = native("socket");
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        made << QStringLiteral("socket");
    ::close(listening);
    return made;
}

// Only a regular file's name is replaced: a FIFO, a device or a socket in the target's place,
// or at the end of the user's link, stays the same node, is never opened (a FIFO would wait
// for a reader), and the write fails with its reason. A scratch file replaces the link alone.
TEST(SafeWrite, ANodeThatIsNotAFileIsNeverReplaced)
{
    TempFolder nodes;
    const QStringList kinds = specialFiles(nodes);
    ASSERT_TRUE(kinds.contains(QStringLiteral("fifo")));
    for (const QString& kind : kinds) {
        const QString node = nodes.file(kind);
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &before), 0);
        TempFolder links;
        const QString link = links.file(QStringLiteral("card.png"));
        ASSERT_TRUE(QFile::link(node, link));
        const struct {
            const char* name;
            QString path;
            bool (*write)(const QString&, const QByteArray&);
        } cases[] = {{"the node itself", node, SafeWrite::WriteFile},
                     {"the user's link to it", link, SafeWrite::WriteFile},
                     {"the node itself as a scratch file", node, SafeWrite::WriteScratchFile}};
        for (const auto& c : cases) {
            SCOPED_TRACE(kind.toStdString() + ": " + c.name);
            testsupport::LogCapture log;
            EXPECT_FALSE(c.write(c.path, "png"));
            EXPECT_EQ(SafeWrite::LastError(), EEXIST);
            EXPECT_EQ(log.of("mosaiko.files").size(), 1);
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
        ASSERT_TRUE(SafeWrite::WriteScratchFile(link, "bitmap"));
        EXPECT_EQ(links.read(QStringLiteral("card.png")), QByteArray("bitmap"));
    }
    QStringList sorted = kinds;
    sorted.sort();
    EXPECT_EQ(everything(nodes), sorted);
}

TEST(SafeWrite, LeftoversOfDeadWritersGoOthersStay)
{
    TempFolder folder;
    const QString othersLeftover = QStringLiteral(".mosaiko-write-%1-67890").arg(DeadProcess);
    QStringList kept{leftover(::getpid()), QStringLiteral(".mosaiko-writer"), QStringLiteral("Mosaiko.ini"),
                     QStringLiteral("Mosaiko.ini.backup")};
    for (const QString& name : kept + QStringList{leftover(DeadProcess), QStringLiteral(".mosaiko-write-x"), othersLeftover})
        folder.write(name, "x");
    // Another user's leftover in a shared folder is that user's business.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder.file(othersLeftover)).constData(), OtherUid, OtherUid), 0);
        kept << othersLeftover;
    }

    SafeWrite::RemoveLeftovers(folder.path() + QLatin1Char('/'));

    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(everything(folder), expected);
}

// A FUSE bind mount of a fresh folder while it lives: a file system without O_TMPFILE, as
// FAT and exFAT are too, where a temporary file has its name from the start.
struct BindMount {
    TempFolder source;
    TempFolder point;
    bool mounted = QProcess::execute(QStringLiteral("bindfs"), {source.path(), point.path()}) == 0;
    ~BindMount()
    {
        if (mounted) {
            EXPECT_EQ(QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), point.path()}), 0);
        }
    }
    bool hasTmpfile() const
    {
        const int fd = ::open(QFile::encodeName(point.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
        return fd >= 0 && ::close(fd) == 0;
    }
};

TEST(SafeWrite, AWriteKilledOnAFileSystemWithoutTmpfileLeavesNothingAfterTheNextWrite)
{
    BindMount mount;
    if (!mount.mounted)
        GTEST_SKIP() << "bindfs cannot mount here";
    ASSERT_FALSE(mount.hasTmpfile());
    const QString folder = mount.point.path();

    // A large picture, so that the writer is still writing when it is killed.
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(SafeWrite::WriteFile(folder + QStringLiteral("/card.png"), QByteArray(256 << 20, 'p')) ? 0 : 1);
    ASSERT_GT(writer, 0);
    const bool writing = QTest::qWaitFor([&] { return !everything(mount.source).isEmpty(); }, 10000);
    ::kill(writer, SIGKILL);
    ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
    ASSERT_TRUE(writing);
    const QStringList left = everything(mount.source);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left.front().startsWith(QStringLiteral(".mosaiko-write-%1-").arg(writer))) << left.front().toStdString();

    ASSERT_TRUE(SafeWrite::WriteFile(folder + QStringLiteral("/other.png"), "png"));
    EXPECT_EQ(everything(mount.source), QStringList{QStringLiteral("other.png")});
}

}
