#pragma once
#include "core/CardModel.h"
#include "core/CardPictures.h"

#include <QString>

// The warning that stops the preview from being written out (saved or copied): a source the
// card model does not hold, or no page chosen; "" when it may be written.
QString PreviewWarning(const core::CardModel& model, core::PageChoice choice);
