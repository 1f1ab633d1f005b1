#include "cards/LiveCards.h"

#include "core/common/Constants.h"
#include "core/common/VolumeCalls.h"
#include "core/CardModel.h"
#include "core/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <utility>

namespace {

// Long enough to take a burst of writes (three files) as one change.
constexpr int QuietMs = 250;

const QString CardFileNames[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};

// The folder the card files are looked up in: the folder text with a file name appended.
QString CardFolder(const QString& folderText)
{
    return QFileInfo(folderText + Constants::CardPage1File).absolutePath();
}

QString NearestExisting(QString path)
{
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

}

LiveCards::LiveCards(core::CardModel& model, const core::Session& session, std::function<void()> readDrives,
                     QObject* parent)
    : QObject(parent), m_model(model), m_session(session), m_readDrives(std::move(readDrives)),
      m_mountTable(QStringLiteral("/proc/self/mountinfo"))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &LiveCards::refreshWhenFree);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LiveCards::pathChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LiveCards::pathChanged);
    connect(&m_session, &core::Session::sourcesChanged, this, &LiveCards::watchFolder);
    // A volume that answers again may hold the folder, and may be new to the drive list.
    connect(&VolumeCalls::Answers(), &VolumeCalls::Notifier::answered, this, &LiveCards::VolumesChanged);
    connect(&m_model, &core::CardModel::Arrived, this, &LiveCards::arrived);
    watchMountTable();
    watchFolder();
}

// The kernel flags the mount table with POLLPRI whenever a volume comes or goes.
void LiveCards::watchMountTable()
{
    if (!m_mountTable.open(QIODevice::ReadOnly))
        return;
    m_mountNotifier = std::make_unique<QSocketNotifier>(m_mountTable.handle(), QSocketNotifier::Exception);
    connect(m_mountNotifier.get(), &QSocketNotifier::activated, this, &LiveCards::VolumesChanged);
}

void LiveCards::VolumesChanged()
{
    m_model.ChangedAll();
    m_volumesChanged = true;
    changed();
}

// Slow reads came in: they are shown, and what was reported while they went on is looked at.
void LiveCards::arrived()
{
    if (m_stopped)
        return;
    emit CardsChanged();
    changed();
}

void LiveCards::pathChanged(const QString& path)
{
    m_model.Changed(path);
    changed();
}

namespace {

// What is to be watched for one folder, found off the window's thread.
struct Watch {
    // The folder and its card files, or the nearest existing parent while it is missing.
    QStringList paths;
    // Watched as well when a path cannot be watched (a folder that is not readable for now),
    // so that the folder's becoming readable again is seen.
    QString parent;
};

Watch FindWatch(const QString& folder)
{
    Watch watch;
    watch.parent = NearestExisting(QFileInfo(folder).absolutePath());
    if (QFileInfo(folder).isDir()) {
        watch.paths << folder;
        for (const QString& name : CardFileNames) {
            if (QFileInfo(QDir(folder).filePath(name)).isFile())
                watch.paths << QDir(folder).filePath(name);
        }
    } else if (const QString parent = NearestExisting(folder); !parent.isEmpty()) {
        watch.paths << parent;
    }
    return watch;
}

}

// The folder itself and its card files (whose rewriting a folder watch does not report),
// or the nearest existing parent while the folder is missing, so that its coming is seen.
// Nothing is added while the folder's volume does not answer: adding a watch looks the path
// up, which would wait on that volume; its answering again brings the next refresh.
void LiveCards::watchFolder()
{
    armWatches(CardFolder(m_session.Folder()));
}

void LiveCards::armWatches(const QString& folder)
{
    const std::optional<Watch> watch = VolumeCalls::Run<Watch>(folder, [folder] { return FindWatch(folder); });
    if (!watch)
        return;
    const QStringList& paths = watch->paths;
    const QStringList watched = m_watcher.directories() + m_watcher.files();
    if (QSet(watched.begin(), watched.end()) == QSet(paths.begin(), paths.end()))
        return;
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    // A path that cannot be watched now is tried again by every refresh, as the watched
    // paths then differ from the wanted ones.
    if (!paths.isEmpty() && !m_watcher.addPaths(paths).isEmpty() && !watch->parent.isEmpty())
        m_watcher.addPath(watch->parent);
}

void LiveCards::changed()
{
    if (!m_quiet.isActive() && !m_waitingFor)
        m_quiet.start();
}

void LiveCards::refreshWhenFree()
{
    if (m_stopped)
        return;
    // A dialog or question open now would see its subject change beneath it (the save
    // command has checked the marks already): wait until it closes.
    if (QWidget* busy = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                          : QApplication::activePopupWidget()) {
        m_waitingFor = busy;
        busy->installEventFilter(this);
        return;
    }
    const bool volumes = std::exchange(m_volumesChanged, false);
    bool refreshed = true;
    if (volumes) {
        m_readDrives();
        emit DrivesRefreshed();
    } else if (m_model.Refresh(m_session.Folder(), core::CardModel::Wait::AtMostDeadline)) {
        emit CardsChanged();
    } else {
        refreshed = false;
    }
    watchFolder();
    if (refreshed)
        emit Refreshed();
}

bool LiveCards::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_waitingFor && event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        m_waitingFor = nullptr;
        m_quiet.start();
    }
    return false;
}
