#pragma once
#include "cards/CardFiles.h"
#include "cards/FolderDialog.h"
#include "core/Canvas.h"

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
    // The composed card: what the preview shows and what saving and copying write out.
    core::Canvas card;
    // The folder field's text as the source mode changes.
    SourceFolderText sourceFolder;
};
