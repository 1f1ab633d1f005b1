/*
 * Keeps a few remembered values in one small text file of "key=value" lines. There is no cache: a
 * lookup reads the whole file, and a change reads it, alters one entry and writes it all back.
 */
#include "core/common/ViewState.h"

#include "core/common/SafeWrite.h"
#include "core/common/VersionTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

// Far more than a few keys need: a file larger than this is not the program's own.
constexpr qint64 LargestFile = 64 * 1024;

QString StateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative or unset XDG_STATE_HOME is ignored in favour of the default folder.
    return QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
}

QMap<QString, QString> ReadAll()
{
    QMap<QString, QString> values;
    QFile file(ViewState::Path());
    // Only a regular file: a FIFO in its place would never end the read.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return values;
    // One byte over the limit is asked for, so that a file of exactly 64 KiB is told from a larger
    // one.
    const QByteArray bytes = file.read(LargestFile + 1);
    if (bytes.size() > LargestFile)
        return values;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Only the first "=" divides: "a=b=c" gives key "a" and value "b=c". Lines without a key
        // are skipped.
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.sliced(equals + 1)));
    }
    return values;
}

}

namespace ViewState {

QString Path()
{
    return StateHome() + QLatin1Char('/') + ProgramTitle() + QStringLiteral("/window-state");
}

QString Value(const QString& key)
{
    return ReadAll().value(key);
}

bool SetValue(const QString& key, const QString& value)
{
    QMap<QString, QString> values = ReadAll();
    // An absent key also reads as empty, so contains() is needed for an empty value to be stored
    // the first time.
    if (values.value(key) == value && values.contains(key))
        return true;
    // A newline would end the entry early and turn the rest into another line.
    values.insert(key, QString(value).remove(QLatin1Char('\n')));
    QByteArray bytes;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    const QString folder = QFileInfo(Path()).path();
    return QDir().mkpath(folder) && SafeWrite::WriteFile(Path(), bytes);
}

}
