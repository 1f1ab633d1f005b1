/*
 * Redirects the user's folders through environment variables, which set() changes after saving the
 * old value and the destructor puts back.
 */
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

UserFolders::UserFolders()
{
    for (const QString& folder : {pictures(), config(), cache(), runtime()})
        EXPECT_TRUE(QDir().mkpath(folder));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("HOME", home());
    set("XDG_CONFIG_HOME", config());
    set("XDG_CACHE_HOME", cache());
    set("XDG_RUNTIME_DIR", runtime());
}

UserFolders::~UserFolders()
{
    // Runs before m_root is destroyed, so no variable is left naming a deleted folder.
    for (const auto& [variable, value] : m_previous) {
        if (value)
            qputenv(variable.constData(), *value);
        else
            qunsetenv(variable.constData());
    }
}

void UserFolders::set(const char* variable, const QString& value)
{
    // Only the first change saves a value; nullopt marks a variable that was unset.
    if (!m_previous.count(variable))
        m_previous[variable] =
            qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt;
    qputenv(variable, value.toLocal8Bit());
}

QString FolderBelowAFile(const TempFolder& folder)
{
    folder.write(QStringLiteral("plain-file"), "x");
    return folder.file(QStringLiteral("plain-file/"));
}

}
