#pragma once
#include <QString>

// "<title> Version <major>.<minor>.<revision>"
QString MakeVersionTag(const QString& title, int major, int minor, int revision);

// The program title and version tag of this build.
QString ProgramTitle();
QString VersionTag();
