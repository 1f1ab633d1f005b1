/*
 * Builds the program's title and version text from the constants in BuildInfo; the title is read
 * as UTF-8.
 */
#include "core/common/VersionTag.h"

#include "BuildInfo.h"

QString MakeVersionTag(const QString& title, int major, int minor, int revision)
{
    return QStringLiteral("%1 Version %2.%3.%4").arg(title).arg(major).arg(minor).arg(revision);
}

QString ProgramTitle()
{
    return QString::fromUtf8(BuildInfo::ProgramTitle);
}

QString VersionTag()
{
    return MakeVersionTag(ProgramTitle(), BuildInfo::VersionMajor, BuildInfo::VersionMinor,
                          BuildInfo::VersionRevision);
}
