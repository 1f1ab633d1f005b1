#pragma once
#include <QString>

// What the card sources remember between refreshes.
struct CardsState {
    // The page files the page thumbnails show, as CardFiles::identity of both; empty
    // while the thumbnails are empty.
    QString drawnPages;
    // The same for the QR file and its thumbnail.
    QString drawnQr;
};
