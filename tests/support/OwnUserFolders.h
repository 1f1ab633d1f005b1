#pragma once
#include <QTemporaryDir>

namespace testsupport {

// Runtime, config, cache and state folders of the test program's own while it lives, so
// that no test reaches the real user's settings or cache.
class OwnUserFolders {
public:
    OwnUserFolders();

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_user;
};

}
