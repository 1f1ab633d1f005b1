#include "cards/CardDrop.h"

#include "core/common/Constants.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace {

bool IsCardFileName(const QString& name)
{
    return name == Constants::CardPage1File || name == Constants::CardPage2File || name == Constants::CardQrFile;
}

QString AsFolderText(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The folder one dropped item names; "" for anything but a folder or a card file.
QString FolderNamedBy(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo item(url.toLocalFile());
    if (item.isDir())
        return AsFolderText(item.absoluteFilePath());
    if (item.isFile() && IsCardFileName(item.fileName()))
        return AsFolderText(item.absolutePath());
    return {};
}

}

QString DroppedCardFolder(const QList<QUrl>& urls)
{
    QString folder;
    for (const QUrl& url : urls) {
        const QString named = FolderNamedBy(url);
        if (named.isEmpty() || (!folder.isEmpty() && named != folder))
            return {};
        folder = named;
    }
    return folder;
}

CardDrop::CardDrop(QWidget& window, std::function<void(const QString& folder)> useFolder, std::function<void()> refused)
    : QObject(&window), m_window(window), m_useFolder(std::move(useFolder)), m_refused(std::move(refused))
{
    window.setAcceptDrops(true);
    // The text fields take drops of their own; watching every widget of the window lets a
    // card folder dropped onto them count as well.
    qApp->installEventFilter(this);
}

bool CardDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drop = static_cast<QDropEvent*>(event);
    if (!widget || widget->window() != &m_window || !drop->mimeData()->hasUrls())
        return false;
    // Nothing changes the sources beneath an open dialog or question.
    if (QApplication::activeModalWidget()) {
        drop->ignore();
        return true;
    }
    const QString folder = DroppedCardFolder(drop->mimeData()->urls());
    if (folder.isEmpty()) {
        drop->ignore();
        m_refused();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        m_useFolder(folder);
    return true;
}
