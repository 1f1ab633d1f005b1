#pragma once

// What the settings file procedures remember between calls.
struct SettingsState {
};
