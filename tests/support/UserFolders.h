#pragma once
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <map>
#include <optional>

namespace testsupport {

// A user of one's own for the length of a test: home (with a Pictures folder), config,
// cache and runtime folders in a temporary folder, restored to the previous ones after.
class UserFolders {
public:
    UserFolders();
    ~UserFolders();
    QString home() const { return m_root.file(QStringLiteral("home")); }
    QString config() const { return m_root.file(QStringLiteral("config")); }
    QString cache() const { return m_root.file(QStringLiteral("cache")); }
    QString runtime() const { return m_root.file(QStringLiteral("runtime")); }
    QString pictures() const { return home() + QStringLiteral("/Pictures"); }
    // Points one variable elsewhere, until the end of the test.
    void set(const char* variable, const QString& value);

private:
    TempFolder m_root;
    std::map<QByteArray, std::optional<QByteArray>> m_previous;
};

// A folder no one can write into, not even root: a path below a regular file.
QString FolderBelowAFile(const TempFolder& folder);

}
