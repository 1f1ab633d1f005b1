/*
 * Runs both SafeWrite writers through the same checks: a successful write replaces the content
 * while keeping mode and link, and a failed one leaves the folder as it was. Each test works in
 * its own TempFolder and compares the complete listing from everything(), so a temporary file left
 * behind shows as an extra name. The last tests plant leftovers named after process ids and check
 * which of them RemoveLeftovers and a start of the form delete.
 */
#include "common/SafeWrite.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoadedForm.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using testsupport::FileSizeLimit;
using testsupport::TempFolder;

namespace {

// Hidden is needed to see names that begin with a dot, as the leftovers do, and System to see
// broken links. QDir sorts by name by default, so listings can be compared as lists.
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

TEST(SafeWrite, ReplacesTheWholeFileKeepingItsModeAndFollowingALink)
{
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        TempFolder folder;
        // Much longer than the three bytes that replace it, so overwriting without cutting the
        // file would leave a tail of old bytes.
        folder.write(QStringLiteral("real.ini"), QByteArray(5000, 'o'));
        ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("real.ini")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("real.ini")), folder.file(QStringLiteral("link.ini"))));

        ASSERT_TRUE(writer.write(folder.file(QStringLiteral("link.ini")), "new"));
        ASSERT_TRUE(writer.write(folder.file(QStringLiteral("fresh.png")), "png"));

        EXPECT_EQ(folder.read(QStringLiteral("real.ini")), QByteArray("new"));
        EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("link.ini"))).isSymLink());
        // Qt reports the rights of the current user beside those of the owner, so the User flags
        // are expected although only Owner and Group flags were set.
        EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("real.ini"))),
                  QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner | QFileDevice::WriteUser |
                      QFileDevice::ReadGroup);
        EXPECT_EQ(folder.read(QStringLiteral("fresh.png")), QByteArray("png"));
        EXPECT_EQ(everything(folder),
                  (QStringList{QStringLiteral("fresh.png"), QStringLiteral("link.ini"), QStringLiteral("real.ini")}));
    }
}

// The strings are held as bare pointers, so whatever they point to must outlive the tests.
struct FailureCase {
    const char* name;
    const char* target;  // inside the folder, which holds "old.png" and the folder "dir.png"
    qsizetype size;
    bool fullDisk;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SafeWriteFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SafeWriteFailure, LeavesEveryFileAsItWasAndNoDebris)
{
    const FailureCase& c = GetParam();
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        TempFolder folder;
        folder.write(QStringLiteral("old.png"), "old");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dir.png")));
        const QStringList before = everything(folder);
        const QByteArray bytes(c.size, 'n');

        // Starts true, so the expectation of false can be met only by the writer's own result.
        bool written = true;
        {
            // The limit exists only for the full disk cases, where 100 bytes or more meet a limit
            // of 10. It ends with this block, before the folder is examined.
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk)
                limit.emplace(10);
            written = writer.write(folder.file(QString::fromUtf8(c.target)), bytes);
        }

        EXPECT_FALSE(written);
        EXPECT_EQ(folder.read(QStringLiteral("old.png")), QByteArray("old"));
        EXPECT_EQ(everything(folder), before);
        EXPECT_TRUE(QDir(folder.file(QStringLiteral("dir.png"))).isEmpty());
    }
}

// Kept at namespace scope because its FailureCase stores just the pointer from c_str().
const std::string LongName = [] {
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "長";
    return name + ".png";  // 304 bytes, beyond the 255 a file name may have
}();

// The two sizes fail at different moments: a small file may fit a write buffer and fail when that
// is flushed, a large one can fail during the write. The names become test names, so they must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeWriteFailure,
    ::testing::Values(FailureCase{"FullDiskSmallFile", "old.png", 100, true},
                      FailureCase{"FullDiskLargeFile", "old.png", 1 << 20, true},
                      FailureCase{"FullDiskNewFile", "new.png", 100, true},
                      FailureCase{"TargetIsAFolder", "dir.png", 100, false},
                      FailureCase{"FolderMissing", "missing/new.png", 100, false},
                      FailureCase{"NameTooLong", LongName.c_str(), 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeWrite, LeftoversOfDeadWritersGoOthersStay)
{
    TempFolder folder;
    // The first name carries this test's own process id, so its writer is alive. ".mosaiko-writer"
    // shares the beginning but lacks the dash, whereas ".mosaiko-write-x" below has it and is
    // removed although it holds no process id.
    const QStringList kept{leftover(::getpid()), QStringLiteral(".mosaiko-writer"), QStringLiteral("Mosaiko.ini"),
                           QStringLiteral("Mosaiko.ini.backup")};
    for (const QString& name : kept + QStringList{leftover(DeadProcess), QStringLiteral(".mosaiko-write-x")})
        folder.write(name, "x");

    SafeWrite::RemoveLeftovers(folder.path() + QLatin1Char('/'));

    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(everything(folder), expected);
}

TEST(SafeWrite, StartUpRemovesLeftoversFromTheApplicationFolder)
{
    TempFolder folder;
    folder.write(leftover(DeadProcess), "settings cut short by a kill");
    testsupport::LoadedForm run(folder.exePath());
    EXPECT_FALSE(folder.exists(leftover(DeadProcess)));
}

}
