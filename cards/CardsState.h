#pragma once
#include "cards/CardFiles.h"

#include <QString>

// What the card sources remember between refreshes.
struct CardsState {
    // The page files the page thumbnails show, as CardFiles::identity of both; empty
    // while the thumbnails are empty.
    QString drawnPages;
    // The memory the card files are read into, reused by the next refresh.
    CardFiles::Storage files;
};
