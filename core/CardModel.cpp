#include "core/CardModel.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/VolumeCalls.h"

#include <QDir>
#include <QFile>

#include <ctime>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace core {

namespace {

const QString CardFileNames[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};

std::int64_t Nanoseconds(const struct timespec& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t NowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// The identity of the regular file at path (a symlink to one counts); none for anything else.
std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
                        Nanoseconds(info.st_mtim)};
}

}

// What one refresh looks at, handed to the worker and back.
struct CardModel::Look {
    QString folderText;
    Files files;
    bool folderExists = false;
    bool read = false;

    void run()
    {
        folderExists = PathFileExists(folderText);
        for (std::size_t i = 0; i < files.size(); ++i)
            look(files[i], folderText + CardFileNames[i]);
    }

    void look(File& file, const QString& path)
    {
        const std::optional<FileIdentity> identity = IdentityOf(path);
        if (!identity) {
            if (file.state != SourceState::Missing)
                forget(file, SourceState::Missing);
            file.changed = false;
            return;
        }
        if (!file.changed && !file.racy && *identity == file.identity)
            return;
        // Identity first, then the contents: a write in between leaves the file racy and
        // so read again.
        // Decoding writes the picture's pixels, which moves its cache key on; bytes read
        // again unchanged leave the picture, and its key, alone.
        const qint64 drawn = file.reader.Picture().cacheKey();
        const SourceState before = file.state;
        const bool there = !file.reader.Read(path).isNull();
        file.state = there ? SourceState::Present : SourceState::Missing;
        file.identity = *identity;
        file.racy = NowNs() - identity->modifiedNs < std::chrono::nanoseconds(RacyWindow).count();
        file.changed = false;
        // Read again to the same bytes, the picture is the one drawn already.
        if (file.reader.Picture().cacheKey() != drawn || file.state != before) {
            ++file.version;
            read = true;
        }
    }

    void forget(File& file, SourceState state)
    {
        const std::uint64_t version = file.version + 1;
        file = File();
        file.state = state;
        file.version = version;
        read = true;
    }
};

bool CardModel::Refresh(const QString& folderText)
{
    if (folderText != m_folderText)
        ChangedAll();
    m_folderText = folderText;
    const SourceState folderBefore = m_folder;
    std::array<std::uint64_t, 3> versions{};
    for (std::size_t i = 0; i < m_files.size(); ++i)
        versions[i] = m_files[i].version;
    // The files go to the worker and come back with their pictures; a worker that does not
    // come back in time keeps them, and the model starts again with nothing read.
    auto look = std::make_shared<Look>();
    look->folderText = folderText;
    look->files = std::move(m_files);
    m_files = Files();
    const bool answered = VolumeCalls::Run<bool>(folderText, [look] {
                              look->run();
                              return true;
                          }).has_value();
    if (!answered) {
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            m_files[i].state = SourceState::NotReady;
            m_files[i].version = versions[i] + 1;
        }
        const bool changed = m_folder != SourceState::NotReady;
        m_folder = SourceState::NotReady;
        return changed;
    }
    m_files = std::move(look->files);
    m_folder = look->folderExists ? SourceState::Present : SourceState::Missing;
    return look->read || m_folder != folderBefore;
}

void CardModel::Changed(const QString& path)
{
    const QString changed = QDir::cleanPath(path);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (changed == QDir::cleanPath(m_folderText + CardFileNames[i])) {
            m_files[i].changed = true;
            return;
        }
    }
    // The folder, or a parent it may come into: a file may have been renamed over or away.
    ChangedAll();
}

void CardModel::ChangedAll()
{
    for (File& file : m_files)
        file.changed = true;
}

CardPictures CardModel::Pictures() const { return {Picture(Page1), Picture(Page2), Picture(Qr)}; }

namespace {
bool Missing(SourceState state) { return state == SourceState::Missing || state == SourceState::NotReady; }
}

SourceState CardModel::Pages() const
{
    for (const SourceState state : {SourceState::NotReady, SourceState::Missing, SourceState::Unknown})
        if (State(Page1) == state || State(Page2) == state)
            return state;
    return SourceState::Present;
}

std::array<bool, 3> CardModel::SourcesPresent() const
{
    return {!Missing(m_folder), !Missing(Pages()), !Missing(State(Qr))};
}

}
