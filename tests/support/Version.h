#pragma once
#include "BuildInfo.h"

#include <QString>

namespace testsupport {

// The version tag this build should show, from the project's version; spelled out here rather
// than taken from the program so that the tests still check how the program writes it.
inline QString ExpectedVersionTag()
{
    return QStringLiteral("Mosaiko Version %1.%2.%3")
        .arg(BuildInfo::VersionMajor)
        .arg(BuildInfo::VersionMinor)
        .arg(BuildInfo::VersionRevision);
}

}
