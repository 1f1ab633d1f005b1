#pragma once
#include <QRect>
#include <cmath>

// Positions and sizes are kept in twips; the screen always has 15 of them per logical pixel.
namespace core {
inline constexpr int TwipsPerPixel = 15;

inline int TwipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline double PixelsToTwips(int pixels)
{
    return pixels * static_cast<double>(TwipsPerPixel);
}

inline QRect TwipRect(double left, double top, double width, double height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
}
