/*
 * Points the XDG variables at temporary folders, so construct it before anything reads those
 * paths; the runtime folder is made owner-only because Qt checks its permissions.
 */
#include "tests/support/OwnUserFolders.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

namespace testsupport {

OwnUserFolders::OwnUserFolders()
{
    QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_user.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_user.path() + "/cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (m_user.path() + "/state").toLocal8Bit());
}

}
