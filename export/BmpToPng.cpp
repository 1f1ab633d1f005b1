/*
 * Converts through a bitmap handle in three steps, load, write and delete, each run in its own
 * quietly call so that an exception ends as a logged warning instead of reaching the caller.
 */
#include "export/BmpToPng.h"

#include "core/common/Log.h"
#include "export/DibImages.h"

#include <exception>

namespace modImgCtl_Util {

namespace {

// Runs one step; a step that fails leaves everything as it stood.
template <typename Step>
void quietly(Step step) noexcept
{
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(lcFiles) << "converting a bitmap to PNG failed:" << e.what();
    } catch (...) {
        qCWarning(lcFiles) << "converting a bitmap to PNG failed";
    }
}

}

bool ConvertBmpToPng(const QString& pngFile, const QString& bmpFile, qint16 option)
{
    modImgCtl::DibHandle dib = 0;
    quietly([&] { dib = modImgCtl::BMPtoDIB(bmpFile); });
    if (dib == 0)
        return false;
    bool written = false;
    quietly([&] { written = modImgCtl::DIBtoPNG(pngFile, dib, qint32(option)) != 0; });
    // Reached even when the write threw; otherwise the bitmap would stay held.
    quietly([&] { modImgCtl::DeleteDIB(dib); });
    return written;
}

}
