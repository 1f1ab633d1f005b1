/*
 * Runs a window's socket start-up and clean-up through a replaceable layer and shows failures in a
 * message box. WinSock calls whichever layer is current; the POSIX one keeps a count of start-ups
 * and a last error, translating errno into Winsock codes. Reporting reads that last error rather
 * than the calls' results, so what the box shows depends on which call set it last. The layer in
 * use is shared by the whole process, while each WinSock holds its own socket.
 */
#include "services/Sockets.h"

#include "core/common/VersionTag.h"
#include "forms/MessageBoxes.h"
#include "forms/TextBox.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace modWinSock {

namespace {

// The low byte is the major version and the high byte the minor: 257 is 0x0101, version 1.1.
constexpr std::uint16_t Version11 = 257;
constexpr int SD_BOTH = 2;
constexpr int SOCKET_ERROR = -1;
constexpr int WSAEBADF = 10009;
constexpr int WSAEINVAL = 10022;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAENOTCONN = 10057;
constexpr int WSANOTINITIALISED = 10093;

PosixSocketLayer posixLayer;
// Never null, since setSocketLayer puts posixLayer in place of a null; socketLayer dereferences it
// unchecked.
SocketLayer* currentLayer = &posixLayer;

// The socket layer's own code for a failed descriptor call.
int socketErrorFor(int error)
{
    switch (error) {
    case EBADF: return WSAEBADF;
    case ENOTSOCK: return WSAENOTSOCK;
    case ENOTCONN: return WSAENOTCONN;
    // Any other errno lands here too: EIO from close is reported as 10022.
    default: return WSAEINVAL;
    }
}

const std::unordered_map<std::int32_t, QString>& errorTexts()
{
    // Built on the first call and kept, so later lookups only search it.
    static const std::unordered_map<std::int32_t, QString> texts{
        {10004, QStringLiteral("呼び出しが取り消された。")},
        {10013, QStringLiteral("指定されたアドレスは、ブロードキャストパケットの送信をサポートしていない。")},
        {10014, QStringLiteral("32ビットインターネットアドレス指定に誤りがあります。")},
        {10022, QStringLiteral("関数の呼び出し順番に誤りがある。")},
        {10024, QStringLiteral("利用可能なファイル番号が存在しない。")},
        {10035, QStringLiteral("このソケットはノンブロッキング型である。")},
        {10036, QStringLiteral("ブロッキング呼び出し進行中。")},
        {10037, QStringLiteral("ノンブロッキング型の処理を処理中。")},
        {10038, QStringLiteral("ソケット以外を指定した。")},
        {10039, QStringLiteral("リモートアドレスが指定されていない。")},
        {10040, QStringLiteral("データがバッファより大きいので切りつめられた。")},
        {10041, QStringLiteral("ソケットは指定されたプロトコルをサポートしていない。")},
        {10042, QStringLiteral("プロトコルのオプションに誤りがある。")},
        {10043, QStringLiteral("指定されたプロトコルはサポートされていない。")},
        {10044, QStringLiteral("指定されたソケットタイプはサポートされていない。")},
        {10045, QStringLiteral("指定されたソケットがサポートしていない操作である。")},
        {10046, QStringLiteral("指定されたアドレスファミリがサポートされていない。")},
        {10047, QStringLiteral("指定されたプロトコルでは、指定されたアドレスファミリがサポートされていない。")},
        {10048, QStringLiteral("指定されたアドレスは使用中。")},
        {10049, QStringLiteral("指定されたアドレスは使用できない。")},
        {10050, QStringLiteral("ネットワークがダウンしている。")},
        {10051, QStringLiteral("リモートホストのネットワークに接続できない。")},
        {10052, QStringLiteral("ネットワークから切断された。")},
        {10053, QStringLiteral("ネットワーク不良で接続が中止された。")},
        {10054, QStringLiteral("リモートホストから切断された。")},
        {10055, QStringLiteral("バッファ領域不足。")},
        {10056, QStringLiteral("ソケットはすでに接続されている。")},
        {10057, QStringLiteral("ソケットが接続されていない。")},
        {10058, QStringLiteral("ソケットがシャットダウンされている。")},
        {10060, QStringLiteral("接続処理タイムアウト。")},
        {10061, QStringLiteral("接続が拒否された。")},
        {10064, QStringLiteral("リモートホストがダウンしている。")},
        {10065, QStringLiteral("ホストへのルートが存在しない。")},
        {10067, QStringLiteral("プロセスが多すぎます。")},
        {10091, QStringLiteral("ネットワークサブシステムに通信するための準備ができていない。")},
        {10092, QStringLiteral("指定されたバージョンがサポートされていない。")},
        {10093, QStringLiteral("WSAStartup関数を呼び出していないか、失敗しています。")},
        {11001, QStringLiteral("ホストが見つからない。")},
        {11002, QStringLiteral("権限があるホストが見つからない。")},
        {11003, QStringLiteral("修復不可能なエラーが発生した。")},
        {11004, QStringLiteral("データレコードの型が要求されていない。")},
    };
    return texts;
}

void markNoSocket(forms::TextBox& socketBox)
{
    // The box marks "no socket" with the text 0, whereas lngSocket uses -1 for the same state.
    socketBox.Tag = QStringLiteral("0");
}

}

int PosixSocketLayer::WSAStartup(std::uint16_t versionRequested, WSADATA& data)
{
    // Any requested version is accepted and echoed as both the agreed and the highest one.
    data.wVersion = versionRequested;
    data.wHighVersion = versionRequested;
    // Start-ups are counted: after two of them, two clean-ups succeed and a third fails with
    // 10093.
    ++m_started;
    m_lastError = 0;
    return 0;
}

int PosixSocketLayer::WSACleanup()
{
    if (m_started == 0) {
        m_lastError = WSANOTINITIALISED;
        return SOCKET_ERROR;
    }
    --m_started;
    m_lastError = 0;
    return 0;
}

int PosixSocketLayer::shutdown(std::int32_t socket, int how)
{
    if (::shutdown(socket, how) == 0)
        return 0;
    // errno must be read before another library call can change it. A successful call leaves
    // m_lastError as it was.
    m_lastError = socketErrorFor(errno);
    return SOCKET_ERROR;
}

int PosixSocketLayer::closesocket(std::int32_t socket)
{
    if (::close(socket) == 0)
        return 0;
    m_lastError = socketErrorFor(errno);
    return SOCKET_ERROR;
}

int PosixSocketLayer::WSAGetLastError()
{
    return m_lastError;
}

SocketLayer& socketLayer()
{
    return *currentLayer;
}

SocketLayer* setSocketLayer(SocketLayer* layer)
{
    SocketLayer* previous = currentLayer;
    // The layer is not owned: it must outlive its use here. Passing the returned pointer back
    // later restores the earlier layer.
    currentLayer = layer ? layer : &posixLayer;
    return previous;
}

bool WinSock::StartWinSock(forms::TextBox& socketBox, forms::MessageBoxes& messages)
{
    socketBox.hide();
    markNoSocket(socketBox);
    // Forgets any socket held before without closing it; closing is CleanupWinSock's work.
    lngSocket = INVALID_SOCKET;
    const int result = socketLayer().WSAStartup(Version11, startupRecord);
    ReportWinSockError(messages);
    return result == 0;
}

bool WinSock::CleanupWinSock(forms::TextBox& socketBox, forms::MessageBoxes& messages)
{
    // Both results are ignored. With no socket held, the POSIX calls fail on -1 with EBADF and set
    // 10009, but the WSACleanup below overwrites that with 0 or 10093, so no box appears for the
    // missing socket.
    socketLayer().shutdown(lngSocket, SD_BOTH);
    socketLayer().closesocket(lngSocket);
    lngSocket = INVALID_SOCKET;
    markNoSocket(socketBox);
    const int result = socketLayer().WSACleanup();
    ReportWinSockError(messages);
    return result == 0;
}

void ReportWinSockError(forms::MessageBoxes& messages)
{
    if (socketLayer().WSAGetLastError() == 0)
        return;
    // The POSIX layer does not clear its error on reading, so this second call gives the code just
    // tested.
    const std::int32_t code = socketLayer().WSAGetLastError();
    messages.MsgBox(WinSockErrorText(code), forms::vbExclamation, QStringLiteral("WinSock32 API - ") + ProgramTitle());
}

QString WinSockErrorText(std::int32_t code)
{
    const auto& texts = errorTexts();
    if (auto found = texts.find(code); found != texts.end())
        return found->second;
    // Codes outside the table keep their number in the text: 10009 gives 不明なエラー。(10009).
    return QStringLiteral("不明なエラー。(%1)").arg(code);
}

}
