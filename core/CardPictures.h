#pragma once
#include <QImage>

namespace core {

// The card files' pictures; a null picture stands for a file that is missing or unreadable.
struct CardPictures {
    QImage page1;
    QImage page2;
    QImage qr;
};

// The values of the two page boxes: 0 not chosen, 1 chosen, 2 (only from the settings
// file) chosen neither to be drawn nor to size the card.
struct PageChoice {
    int page1 = 0;
    int page2 = 0;
};

}
