#pragma once
#include "cards/CardFiles.h"

#include <QString>

// What the card sources remember between refreshes.
struct CardsState {
    // The page files the page thumbnails show, with the size they were drawn in; empty
    // while the thumbnails are empty.
    QString drawnPages;
    // The same for the QR file and its thumbnail.
    QString drawnQr;
    // The memory the card files are read into, reused by the next refresh.
    CardFiles::Storage files;
};
