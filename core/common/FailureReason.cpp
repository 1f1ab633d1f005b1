/*
 * Turns an errno value into a Japanese line for a failure box, falling back to the system's own
 * text.
 */
#include "core/common/FailureReason.h"

#include "core/common/Log.h"

#include <cerrno>

namespace {

// The reasons a person can act on; any other is told by its number and the system's text.
QString Reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました(権限がありません)。");
    case ENOSPC: return QStringLiteral("ディスクの空き容量が足りません。");
    case EDQUOT: return QStringLiteral("ディスクの使用量の上限(クォータ)を超えています。");
    case EROFS: return QStringLiteral("読み取り専用のファイルシステムです。");
    case ENAMETOOLONG: return QStringLiteral("ファイル名またはパスが長すぎます。");
    case ENOENT: return QStringLiteral("ファイルまたはフォルダーが見つかりません。");
    case ENOTDIR: return QStringLiteral("パスの途中にフォルダーでないものがあります。");
    case EISDIR: return QStringLiteral("同じ名前のフォルダーがあります。");
    // The safe writer reports EEXIST for a device, FIFO or socket in the target's place, hence
    // this wording.
    case EEXIST: return QStringLiteral("同じ名前で、ファイルではないもの(デバイス、FIFOなど)があります。");
    case EIO: return QStringLiteral("入出力エラーが発生しました。");
    default: return QStringLiteral("システムエラー %1 (%2)").arg(error).arg(SystemErrorText(error));
    }
}

}

QString FailureReasonLine(int error)
{
    // Zero is caught here, or the default case would present the text for "no error" as a reason.
    return error == 0 ? QString() : QStringLiteral("理由: ") + Reason(error);
}
