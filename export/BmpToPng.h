#pragma once
#include <QString>

namespace modImgCtl_Util {

// Turns a BMP file into a PNG file. True when the PNG file was written; every failure,
// whatever its cause, is only a false result.
bool ConvertBmpToPng(const QString& pngFile, const QString& bmpFile, qint16 option);

}
