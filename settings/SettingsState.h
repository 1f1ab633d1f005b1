#pragma once
#include "core/settings/SettingsFile.h"

#include <QByteArray>
#include <array>
#include <optional>

// What the settings file procedures remember between calls.
struct SettingsState {
    // Stored values that the window did not take as they stood, as the bytes to write
    // back: the lines behind the one at which reading stopped (never applied), and text
    // that could not be read as text (shown with replacement characters).
    // Each is written back instead of the window's value while that value is still the
    // one reading left, so nothing the user did not change is lost or garbled.
    settings::Verbatim kept;
    // The values as the window would have written them right after reading.
    settings::Values afterReading;
    // Why the last reading could not take a file that is there: it could not be opened or
    // read to its end, or it is too large to be one written here. Such a file is not one to
    // write over: it stays as it is for the whole run.
    enum class LeftAlone { No, Unreadable, TooLarge };
    LeftAlone leftAlone = LeftAlone::No;
    // The system's error number of the last reading or writing of the file that failed with
    // one; 0 when none did. The failure boxes tell it as their reason.
    int error = 0;

    settings::Verbatim toWriteBack(const settings::Values& now) const
    {
        settings::Verbatim verbatim;
        for (int i = 0; i < settings::KeyCount; ++i) {
            if (kept[i] && now[i] == afterReading[i])
                verbatim[i] = kept[i];
        }
        return verbatim;
    }
};
