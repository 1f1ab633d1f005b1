#pragma once
#include "cards/FolderDialog.h"
#include "core/CardModel.h"
#include "core/Composer.h"

#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The card files as the window knows them, and what it drew from them.
struct CardsState {
    // The folder, the card files' states and their pictures: the marks, the thumbnails, the
    // preview and what saving and copying write out all come from here.
    core::CardModel model;
    // The composed card: what the preview shows and what saving and copying write out.
    core::CardComposition card;

    // The pictures a thumbnail shows, by their versions in the model, in a buffer of the
    // box's size (start-up takes the borders off and resizes the boxes after the first
    // drawing); none while the thumbnails are empty.
    struct Drawn {
        std::array<std::uint64_t, 2> versions{};
        std::array<QSize, 2> sizes{};
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    // The status marks the frames of the folder, the pages and the QR image show.
    std::array<QString, 3> marks;
    std::optional<Drawn> drawnPages;
    std::optional<Drawn> drawnQr;
    // The folder field's text as the source mode changes.
    SourceFolderText sourceFolder;
};
