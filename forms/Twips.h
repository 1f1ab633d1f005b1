#pragma once
#include "core/Twips.h"

namespace forms {
using core::PixelsToTwips;
using core::TwipRect;
using core::TwipsPerPixel;
using core::TwipsToPixels;
}
