#pragma once

class Form1;

// Start-up and clean-up of the socket layer, with its error reports.
namespace modWinSock {
bool StartWinSock(Form1& form);
bool CleanupWinSock(Form1& form);
}
