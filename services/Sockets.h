#pragma once
#include <QString>
#include <cstdint>

namespace forms {
class MessageBoxes;
class TextBox;
}

// Start-up and clean-up of the socket layer, with its error reports.
namespace modWinSock {

// The start-up record handed to the socket layer to be filled.
struct WSADATA {
    std::uint16_t wVersion = 0;
    std::uint16_t wHighVersion = 0;
};

// The platform calls the module makes, so that a failing socket layer can be stood in for.
class SocketLayer {
public:
    virtual ~SocketLayer() = default;
    virtual int WSAStartup(std::uint16_t versionRequested, WSADATA& data) = 0;
    virtual int WSACleanup() = 0;
    virtual int shutdown(std::int32_t socket, int how) = 0;
    virtual int closesocket(std::int32_t socket) = 0;
    virtual int WSAGetLastError() = 0;
};

// The POSIX socket layer, which needs no start-up: start-up and clean-up succeed and
// clear the last error, except that a clean-up without a start-up fails as "not
// initialised". shutdown and closesocket act on real descriptors.
class PosixSocketLayer : public SocketLayer {
public:
    int WSAStartup(std::uint16_t versionRequested, WSADATA& data) override;
    int WSACleanup() override;
    int shutdown(std::int32_t socket, int how) override;
    int closesocket(std::int32_t socket) override;
    int WSAGetLastError() override;

private:
    int m_started = 0;
    int m_lastError = 0;
};

// The layer in use; the POSIX one unless replaced (returns the one it replaces).
SocketLayer& socketLayer();
SocketLayer* setSocketLayer(SocketLayer* layer);

inline constexpr std::int32_t INVALID_SOCKET = -1;

// The socket layer as one window starts and cleans it up, with the socket it holds.
class WinSock {
public:
    // Both mark the socket box (the window's hidden WinSockText) as holding no socket, and
    // report a failure in a box.
    bool StartWinSock(forms::TextBox& socketBox, forms::MessageBoxes& messages);
    bool CleanupWinSock(forms::TextBox& socketBox, forms::MessageBoxes& messages);
    // The socket held; INVALID_SOCKET means none.
    std::int32_t Socket() const { return lngSocket; }

private:
    // None from the start, so that a clean-up can never close a descriptor it does not own.
    std::int32_t lngSocket = INVALID_SOCKET;
    WSADATA startupRecord;
};

// Shows the socket layer's last error, if there is one, in a warning box.
void ReportWinSockError(forms::MessageBoxes& messages);
// The Japanese description of a socket error code; never fails.
QString WinSockErrorText(std::int32_t code);

}
