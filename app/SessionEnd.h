#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (a kill, a closed terminal, Ctrl+C, the end of the
// session) into a Qt signal delivered on the event loop, so that the program can end
// the way a close request ends it. One object at a time; the signals' earlier handling
// comes back when it goes.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void EndRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
