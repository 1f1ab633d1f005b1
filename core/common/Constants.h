#pragma once
#include <QString>

// Names the game and the program agree on.
namespace Constants {
inline const QString SdSubPath = QStringLiteral("/private/Nintendo 3DS/app/ASJJ/");
inline const QString CardPage1File = QStringLiteral("SQ4GCARDP1.bmp");
inline const QString CardPage2File = QStringLiteral("SQ4GCARDP2.bmp");
inline const QString CardQrFile = QStringLiteral("SQ4GCARDQR.bmp");
inline const QString TempBitmapFile = QStringLiteral("~tmp.bmp");
inline const QString BlankPageFile = QStringLiteral("aboutblank.html");
inline const QString ReadMeFile = QStringLiteral("ReadMe.txt");
inline const QString CRLF = QStringLiteral("\r\n");
// The argument that starts the program as the window's file-dialog process.
inline constexpr const char* DialogProcessArgument = "--file-dialog";

// Status marks that lead each source frame's caption, and the colon behind them.
inline const QString MarkUntested = QStringLiteral("－");
inline const QString MarkPresent = QStringLiteral("○");
inline const QString MarkMissing = QStringLiteral("×");
inline const QString MarkColon = QStringLiteral("：");
}
