#pragma once
#include "settings/SettingsFile.h"

#include <QString>
#include <array>
#include <optional>

// What the settings file procedures remember between calls.
struct SettingsState {
    // Values that stood behind the line at which reading stopped. They were never applied,
    // so the next write keeps them as they were stored instead of losing them.
    std::array<std::optional<QString>, settings::KeyCount> kept;
};
