#include "core/common/FailureReason.h"
#include "core/common/Log.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The reasons a person can act on read in Japanese; any other names its number and the
// system's own text, and no error adds no line.
TEST(FailureReason, TellsTheSystemsReasonInJapanese)
{
    const struct {
        int error;
        QString line;
    } cases[] = {
        {EACCES, QStringLiteral("理由: アクセスが拒否されました(権限がありません)。")},
        {EPERM, QStringLiteral("理由: アクセスが拒否されました(権限がありません)。")},
        {ENOSPC, QStringLiteral("理由: ディスクの空き容量が足りません。")},
        {EDQUOT, QStringLiteral("理由: ディスクの使用量の上限(クォータ)を超えています。")},
        {EROFS, QStringLiteral("理由: 読み取り専用のファイルシステムです。")},
        {ENAMETOOLONG, QStringLiteral("理由: ファイル名またはパスが長すぎます。")},
        {EMFILE, QStringLiteral("理由: システムエラー %1 (%2)").arg(EMFILE).arg(SystemErrorText(EMFILE))},
        {0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FailureReasonLine(c.error), c.line);
    }
}

}
