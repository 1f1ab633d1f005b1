/*
 * Tests the WinSock wrapper and its error texts through a replaceable socket layer. UsingLayer
 * installs either the POSIX layer or a scripted one for the length of a test, and WinSock,
 * ReportWinSockError and the form then call whichever is in place. The scripted layer returns
 * preset codes and records the calls, so the order of calls can be compared as a list of strings.
 * Errors surface as message boxes, which the scripted platform collects instead of showing.
 */
#include "app/Form1.h"
#include "services/Sockets.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace modWinSock;
using testsupport::ScriptedPlatform;
using testsupport::TempFolder;

namespace {

const QString BoxTitle = QStringLiteral("WinSock32 API - Mosaiko");

// Answers start-up and clean-up as told and records every call.
class ScriptedLayer : public SocketLayer {
public:
    // The version is recorded as a plain number: 257 is 0x0101, version 1.1 with one byte for each
    // part. The error is both returned and kept as the last error, so a caller may read it either
    // way.
    int WSAStartup(std::uint16_t version, WSADATA&) override
    {
        calls << QStringLiteral("WSAStartup(%1)").arg(version);
        lastError = startupError;
        return startupError;
    }
    // Unlike start-up, a failure returns -1 and the code itself has to be fetched with
    // WSAGetLastError. A success sets the last error to 0 and so wipes out an earlier one.
    int WSACleanup() override
    {
        calls << QStringLiteral("WSACleanup");
        lastError = cleanupError;
        return cleanupError == 0 ? 0 : -1;
    }
    // Shutting down and closing always fail here but leave lastError alone, so a box in these
    // tests stems from start-up or clean-up.
    int shutdown(std::int32_t socket, int how) override
    {
        calls << QStringLiteral("shutdown(%1,%2)").arg(socket).arg(how);
        return -1;
    }
    int closesocket(std::int32_t socket) override
    {
        calls << QStringLiteral("closesocket(%1)").arg(socket);
        return -1;
    }
    int WSAGetLastError() override { return lastError; }
    // 0 means success, so a fresh layer lets both start-up and clean-up succeed until a test sets
    // a code.
    int startupError = 0;
    int cleanupError = 0;
    int lastError = 0;
    QStringList calls;
};

// Puts a socket layer in place for one test.
class UsingLayer {
public:
    // The layer is held by plain pointer and must outlive this object. Tests declare the layer
    // first, then this, then the window, so on the way out the window goes first, the previous
    // layer returns next and the replaced one is destroyed last.
    explicit UsingLayer(SocketLayer& layer) : m_previous(setSocketLayer(&layer)) {}
    ~UsingLayer() { setSocketLayer(m_previous); }

private:
    SocketLayer* m_previous;
};

struct Window {
    TempFolder folder;
    ScriptedPlatform scripted;
    Form1 form{scripted.platform, folder.exePath()};
    testsupport::Controls ui{form};
    // Driven directly by the tests that leave Form_Load uncalled, so their calls and boxes don't
    // mix with those of the form's own start-up.
    WinSock sockets;
    const auto& boxes() const { return scripted.messages.shown; }
};

}

TEST(WinSockErrorText, EveryCodeOfTheTableAndTheFallback)
{
    // The last six rows take the fallback, which puts the code in brackets. 10059 lies between two
    // listed codes and still has no text of its own, and the two limits check that sign and full
    // width survive.
    const std::pair<std::int32_t, const char*> cases[] = {
        {10004, "呼び出しが取り消された。"},
        {10013, "指定されたアドレスは、ブロードキャストパケットの送信をサポートしていない。"},
        {10014, "32ビットインターネットアドレス指定に誤りがあります。"},
        {10022, "関数の呼び出し順番に誤りがある。"},
        {10024, "利用可能なファイル番号が存在しない。"},
        {10035, "このソケットはノンブロッキング型である。"},
        {10036, "ブロッキング呼び出し進行中。"},
        {10037, "ノンブロッキング型の処理を処理中。"},
        {10038, "ソケット以外を指定した。"},
        {10039, "リモートアドレスが指定されていない。"},
        {10040, "データがバッファより大きいので切りつめられた。"},
        {10041, "ソケットは指定されたプロトコルをサポートしていない。"},
        {10042, "プロトコルのオプションに誤りがある。"},
        {10043, "指定されたプロトコルはサポートされていない。"},
        {10044, "指定されたソケットタイプはサポートされていない。"},
        {10045, "指定されたソケットがサポートしていない操作である。"},
        {10046, "指定されたアドレスファミリがサポートされていない。"},
        {10047, "指定されたプロトコルでは、指定されたアドレスファミリがサポートされていない。"},
        {10048, "指定されたアドレスは使用中。"},
        {10049, "指定されたアドレスは使用できない。"},
        {10050, "ネットワークがダウンしている。"},
        {10051, "リモートホストのネットワークに接続できない。"},
        {10052, "ネットワークから切断された。"},
        {10053, "ネットワーク不良で接続が中止された。"},
        {10054, "リモートホストから切断された。"},
        {10055, "バッファ領域不足。"},
        {10056, "ソケットはすでに接続されている。"},
        {10057, "ソケットが接続されていない。"},
        {10058, "ソケットがシャットダウンされている。"},
        {10060, "接続処理タイムアウト。"},
        {10061, "接続が拒否された。"},
        {10064, "リモートホストがダウンしている。"},
        {10065, "ホストへのルートが存在しない。"},
        {10067, "プロセスが多すぎます。"},
        {10091, "ネットワークサブシステムに通信するための準備ができていない。"},
        {10092, "指定されたバージョンがサポートされていない。"},
        {10093, "WSAStartup関数を呼び出していないか、失敗しています。"},
        {11001, "ホストが見つからない。"},
        {11002, "権限があるホストが見つからない。"},
        {11003, "修復不可能なエラーが発生した。"},
        {11004, "データレコードの型が要求されていない。"},
        {10059, "不明なエラー。(10059)"},
        {10009, "不明なエラー。(10009)"},
        {0, "不明なエラー。(0)"},
        {-1, "不明なエラー。(-1)"},
        {INT32_MIN, "不明なエラー。(-2147483648)"},
        {INT32_MAX, "不明なエラー。(2147483647)"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(WinSockErrorText(code), QString::fromUtf8(text)) << code;
}

TEST(WinSock, StartAndCleanupOnThePosixLayerSucceedSilently)
{
    PosixSocketLayer posix;
    UsingLayer using_(posix);
    Window w;
    // A value the code would not write itself, so the "0" afterwards proves that the call reset
    // the Tag. The same is done again before the clean-up.
    w.ui.WinSockText->Tag = QStringLiteral("busy");

    EXPECT_TRUE(w.sockets.StartWinSock(*w.ui.WinSockText, w.scripted.messages));
    EXPECT_EQ(w.ui.WinSockText->Tag, QStringLiteral("0"));
    EXPECT_EQ(w.sockets.Socket(), -1);
    EXPECT_TRUE(w.ui.WinSockText->isHidden());

    w.ui.WinSockText->Tag = QStringLiteral("busy");
    EXPECT_TRUE(w.sockets.CleanupWinSock(*w.ui.WinSockText, w.scripted.messages));
    EXPECT_EQ(w.ui.WinSockText->Tag, QStringLiteral("0"));
    EXPECT_EQ(w.sockets.Socket(), -1);
    EXPECT_TRUE(w.boxes().empty()) << "closing the handle -1 fails, but the clean-up after it succeeded";
}

TEST(WinSock, CleanupWithoutStartReportsNotInitialised)
{
    PosixSocketLayer posix;
    UsingLayer using_(posix);
    Window w;
    // No start came before, so the clean-up fails and the box carries the text of code 10093.
    EXPECT_FALSE(w.sockets.CleanupWinSock(*w.ui.WinSockText, w.scripted.messages));
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].prompt, QStringLiteral("WSAStartup関数を呼び出していないか、失敗しています。"));
    EXPECT_EQ(w.boxes()[0].style, 48);
    EXPECT_EQ(w.boxes()[0].title, BoxTitle);
}

TEST(WinSock, FailedStartUpIsReportedByItsLastErrorAndTheRunGoesOn)
{
    ScriptedLayer layer;
    // Reaches StartWinSock both as the return value and as the last error. The handle must still
    // end up as -1 and the Tag as "0", the same state as after a success.
    layer.startupError = 10091;
    UsingLayer using_(layer);
    Window w;
    EXPECT_FALSE(w.sockets.StartWinSock(*w.ui.WinSockText, w.scripted.messages));
    EXPECT_EQ(w.sockets.Socket(), -1);
    EXPECT_EQ(w.ui.WinSockText->Tag, QStringLiteral("0"));
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].prompt, QStringLiteral("ネットワークサブシステムに通信するための準備ができていない。"));
    EXPECT_EQ(w.boxes()[0].style, 48);
    EXPECT_EQ(w.boxes()[0].title, BoxTitle);
}

TEST(WinSock, OnlyTheLastErrorDecidesWhetherABoxIsShown)
{
    ScriptedLayer layer;
    UsingLayer using_(layer);
    Window w;
    // The last error is set by hand, with no call having failed. 0 gives no box, and a code
    // without a text still gives one, through the fallback.
    layer.lastError = 0;
    ReportWinSockError(w.scripted.messages);
    EXPECT_TRUE(w.boxes().empty());
    layer.lastError = 10059;
    ReportWinSockError(w.scripted.messages);
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].prompt, QStringLiteral("不明なエラー。(10059)"));
}

TEST(WinSock, CleanupClosesTheHeldHandleThenCleansUp)
{
    ScriptedLayer layer;
    UsingLayer using_(layer);
    Window w;
    // Starting up creates no socket, so the handle held is -1 and that is what the clean-up passes
    // on below.
    w.sockets.StartWinSock(*w.ui.WinSockText, w.scripted.messages);
    layer.cleanupError = 10093;
    EXPECT_FALSE(w.sockets.CleanupWinSock(*w.ui.WinSockText, w.scripted.messages));
    // The clean-up shuts down both directions (2), closes the handle and goes on to WSACleanup
    // although the two calls before it returned -1. The single box then comes from the 10093 of
    // WSACleanup.
    EXPECT_EQ(layer.calls, (QStringList{"WSAStartup(257)", "shutdown(-1,2)", "closesocket(-1)", "WSACleanup"}));
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].prompt, WinSockErrorText(10093));
}

TEST(WinSock, StartUpAndUnloadEachCallTheirRoutineOnce)
{
    ScriptedLayer layer;
    UsingLayer using_(layer);
    Window w;
    w.form.Form_Load();
    // The whole list is compared here, so start-up may make no other socket call. After the unload
    // just the two counts matter, since closing the handle adds calls in between.
    EXPECT_EQ(layer.calls, QStringList{"WSAStartup(257)"});
    QSignalSpy finished(&w.form, &Form1::UnloadFinished);
    w.form.MENU_FILE_END_Click();
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(layer.calls.count(QStringLiteral("WSACleanup")), 1);
    EXPECT_EQ(layer.calls.count(QStringLiteral("WSAStartup(257)")), 1);
}
