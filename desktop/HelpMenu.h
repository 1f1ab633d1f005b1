#pragma once
#include <QString>

// The program's home page, opened by the help menu.
QString HomePageAddress();

// The version box's text: the version tag, two line breaks, the legal-copyright text.
QString VersionBoxText(const QString& versionTag, const QString& legalCopyright);

// The legal-copyright text of this build.
QString LegalCopyright();
