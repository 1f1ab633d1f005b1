#include "core/common/ViewState.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::TempFolder;

namespace {

// The state kept in a folder of the test's own for as long as the fixture lives.
class ViewStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", m_home.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_STATE_HOME", m_before); }

    TempFolder m_home;
    QByteArray m_before;
};

}

TEST_F(ViewStateTest, ValuesAreRememberedBesideEachOther)
{
    EXPECT_EQ(ViewState::Path(), m_home.path() + QStringLiteral("/Mosaiko/window-state"));
    EXPECT_TRUE(ViewState::Value(QStringLiteral("fit")).isEmpty());
    ASSERT_TRUE(ViewState::SetValue(QStringLiteral("fit"), QStringLiteral("1")));
    ASSERT_TRUE(ViewState::SetValue(QStringLiteral("saveFolder"), QStringLiteral("/home/ユーザー/画像")));
    EXPECT_EQ(ViewState::Value(QStringLiteral("fit")), QStringLiteral("1"));
    EXPECT_EQ(ViewState::Value(QStringLiteral("saveFolder")), QStringLiteral("/home/ユーザー/画像"));
}

TEST_F(ViewStateTest, AFileThatIsNotTheProgramsOwnRemembersNothing)
{
    ASSERT_TRUE(ViewState::SetValue(QStringLiteral("fit"), QStringLiteral("1")));
    // A FIFO in the file's place is never opened: reading it would wait for ever.
    QFile::remove(ViewState::Path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(ViewState::Path()).constData(), 0600), 0);
    EXPECT_TRUE(ViewState::Value(QStringLiteral("fit")).isEmpty());
    EXPECT_FALSE(ViewState::SetValue(QStringLiteral("fit"), QStringLiteral("0")));
    EXPECT_FALSE(QFileInfo(ViewState::Path()).isFile());
    // A file far larger than a few keys is not read.
    QFile::remove(ViewState::Path());
    QFile big(ViewState::Path());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("fit=1\n" + QByteArray(128 * 1024, 'x'));
    big.close();
    EXPECT_TRUE(ViewState::Value(QStringLiteral("fit")).isEmpty());
}
