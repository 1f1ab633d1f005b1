#pragma once
#include <QString>

// What the window remembers between starts beyond its settings file (whose fourteen lines
// stay as they are): how the preview is shown, the folder last saved into. One small
// "key=value" file per user in $XDG_STATE_HOME/Mosaiko/ (~/.local/state/Mosaiko/), written
// whole through the safe writer. A missing, unreadable or mangled file remembers nothing.
namespace ViewState {

// The file's path.
QString Path();
// The value remembered for key; empty when there is none.
QString Value(const QString& key);
// Remembers value for key; false when the file could not be written (nothing else changes).
bool SetValue(const QString& key, const QString& value);

}
