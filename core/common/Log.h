#pragma once
#include <QLoggingCategory>
#include <QString>

// Failed writes, reads and parses of files, and volumes that stop answering, logged in
// English with the system's reason. Paths are named; what the user wrote (the memo) never is.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

// The system's own text for an error number, as the log shows it.
QString SystemErrorText(int error);
