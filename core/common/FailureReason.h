#pragma once
#include <QString>

// The line a failure box adds below its own text: the system's reason for the failure, in
// Japanese. Empty when there is no error number to tell (0).
QString FailureReasonLine(int error);
