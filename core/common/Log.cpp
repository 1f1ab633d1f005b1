/*
 * Defines the log category and decodes strerror's text from the locale's encoding.
 */
#include "core/common/Log.h"

#include <cstring>

Q_LOGGING_CATEGORY(lcFiles, "mosaiko.files")

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
