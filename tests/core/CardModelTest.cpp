#include "core/common/Constants.h"
#include "core/CardModel.h"
#include "tests/core/CorePictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using core::CardModel;
using core::SourceState;
using coretest::Pattern;

namespace {

// A folder of card files written as the game writes them, whose times can be set back.
class CardModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 3; ++i)
            write(CardModel::Which(i), i + 1);
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    static QString name(CardModel::Which which)
    {
        const QString names[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};
        return names[which];
    }
    QString path(CardModel::Which which) const { return folder() + name(which); }
    static QImage picture(CardModel::Which which, int seed)
    {
        return which == CardModel::Qr ? Pattern(267, 267, seed) : Pattern(400, 240, seed);
    }

    // Rewrites the file in place (same inode), as a plain overwrite does.
    void write(CardModel::Which which, int seed) const
    {
        QFile file(path(which));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(picture(which, seed).save(&file, "BMP"));
    }
    struct timespec modified(CardModel::Which which) const
    {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path(which)).constData(), &info), 0);
        return info.st_mtim;
    }
    void setModified(CardModel::Which which, struct timespec time) const
    {
        const struct timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(which)).constData(), times, 0), 0);
    }
    // Modified long enough ago that its identity alone tells a change.
    void age(CardModel::Which which) const { setModified(which, {1'600'000'000, 123'456'789}); }

    bool shows(CardModel::Which which, int seed) const
    {
        return model.Picture(which) == picture(which, seed).convertToFormat(model.Picture(which).format());
    }

    QTemporaryDir dir;
    CardModel model;
};

TEST_F(CardModelTest, StatesOfTheFolderAndTheFiles)
{
    EXPECT_EQ(model.Folder(), SourceState::Unknown);
    // Not looked at yet: not known to be missing, as the marks the window starts with.
    EXPECT_EQ(model.SourcesPresent(), (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(model.Refresh(folder()));
    EXPECT_EQ(model.Folder(), SourceState::Present);
    EXPECT_EQ(model.SourcesPresent(), (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(shows(CardModel::Page1, 1) && shows(CardModel::Page2, 2) && shows(CardModel::Qr, 3));

    ASSERT_TRUE(QFile::remove(path(CardModel::Page2)));
    QFile damaged(path(CardModel::Qr));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("BM not a picture");
    damaged.close();
    EXPECT_TRUE(model.Refresh(folder()));
    EXPECT_EQ(model.State(CardModel::Page1), SourceState::Present);
    EXPECT_EQ(model.State(CardModel::Page2), SourceState::Missing);
    EXPECT_EQ(model.State(CardModel::Qr), SourceState::Missing);
    EXPECT_TRUE(model.Pictures().page2.isNull() && model.Pictures().qr.isNull());
    EXPECT_EQ(model.SourcesPresent(), (std::array<bool, 3>{true, false, false}));

    EXPECT_TRUE(model.Refresh(folder() + QStringLiteral("gone/")));
    EXPECT_EQ(model.Folder(), SourceState::Missing);
    EXPECT_EQ(model.State(CardModel::Page1), SourceState::Missing);
}

// An unchanged file is not read again; a change of size, time or inode is seen without any
// report, and a watch's report is taken for what it names (the folder for every file).
TEST_F(CardModelTest, AFileIsReadAgainOnlyWhenItMayHaveChanged)
{
    for (int i = 0; i < 3; ++i)
        age(CardModel::Which(i));
    ASSERT_TRUE(model.Refresh(folder()));
    const auto page1 = model.Version(CardModel::Page1);
    EXPECT_FALSE(model.Refresh(folder()));
    EXPECT_EQ(model.Version(CardModel::Page1), page1);

    // Same size, old time restored, same inode, no report: indistinguishable, kept.
    const struct timespec old = modified(CardModel::Page1);
    write(CardModel::Page1, 7);
    setModified(CardModel::Page1, old);
    EXPECT_FALSE(model.Refresh(folder()));
    EXPECT_TRUE(shows(CardModel::Page1, 1));
    // A watch saw the write.
    model.Changed(path(CardModel::Page1));
    EXPECT_TRUE(model.Refresh(folder()));
    EXPECT_TRUE(shows(CardModel::Page1, 7));
    EXPECT_TRUE(shows(CardModel::Page2, 2));

    // Replaced by another file of the same size and time: another inode.
    const QString replacement = folder() + QStringLiteral("new.bmp");
    ASSERT_TRUE(picture(CardModel::Page2, 8).save(replacement, "BMP"));
    const struct timespec times[2] = {modified(CardModel::Page2), modified(CardModel::Page2)};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(replacement).constData(), times, 0), 0);
    ASSERT_EQ(
        ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path(CardModel::Page2)).constData()), 0);
    EXPECT_TRUE(model.Refresh(folder()));
    EXPECT_TRUE(shows(CardModel::Page2, 8));

    // The folder's watch names no file: every file is read again.
    const struct timespec qrTime = modified(CardModel::Qr);
    write(CardModel::Qr, 9);
    setModified(CardModel::Qr, qrTime);
    model.Changed(dir.path());
    EXPECT_TRUE(model.Refresh(folder()));
    EXPECT_TRUE(shows(CardModel::Qr, 9));
}

// A file modified shortly before it was read may be rewritten within the file system's time
// granularity without its identity changing: it is read again until it has aged.
TEST_F(CardModelTest, ARacyFileIsReadAgainUntilItsTimeTellsChanges)
{
    ASSERT_TRUE(model.Refresh(folder()));
    const struct timespec recent = modified(CardModel::Page1);
    write(CardModel::Page1, 9);
    setModified(CardModel::Page1, recent);
    model.Refresh(folder());
    EXPECT_TRUE(shows(CardModel::Page1, 9));
}

// A folder text that names another folder reads that folder's files, whatever is known.
TEST_F(CardModelTest, AnotherFolderIsReadWhole)
{
    for (int i = 0; i < 3; ++i)
        age(CardModel::Which(i));
    ASSERT_TRUE(model.Refresh(folder()));
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(path(CardModel::Page1), other.filePath(name(CardModel::Page1))));
    EXPECT_TRUE(model.Refresh(other.path() + QLatin1Char('/')));
    EXPECT_TRUE(shows(CardModel::Page1, 1));
    EXPECT_EQ(model.State(CardModel::Qr), SourceState::Missing);
}

}
