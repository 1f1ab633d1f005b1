/*
 * Swaps Qt's process-wide message handler for one that appends to a list, and puts the earlier
 * handler back on destruction. A Qt handler is a plain function without user data, so the list and
 * its mutex are static and shared by all instances: a second capture begun while one lives empties
 * the list for both.
 */
#pragma once
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

namespace testsupport {

// Records every log message while it lives, as "category: message", instead of printing it.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&record)) { store().lines.clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(store().mutex);
        return store().lines;
    }
    // The messages of one category, without its name.
    QStringList of(const char* category) const
    {
        // The separator is part of the prefix: "a" matches "a: hi", giving "hi", but not "a.b:
        // hi".
        const QString prefix = QString::fromUtf8(category) + QStringLiteral(": ");
        QStringList messages;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                messages << line.sliced(prefix.size());
        }
        return messages;
    }

private:
    struct Store {
        std::mutex mutex;
        QStringList lines;
    };
    static Store& store()
    {
        static Store s;
        return s;
    }
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Qt calls the handler on whichever thread logs.
        const std::lock_guard lock(store().mutex);
        store().lines << QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") +
                             message;
    }
    QtMessageHandler m_previous;
};

}
