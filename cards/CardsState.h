#pragma once

// What the card sources remember between refreshes.
struct CardsState {
};
