#include "core/CardModel.h"

#include "core/common/Constants.h"
#include "core/common/Files.h"
#include "core/common/VolumeCalls.h"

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

// What the worker found of one card file.
struct CardModel::Found {
    std::optional<FileIdentity> identity;
    bool read = false;
    bool readable = false;
    QByteArray bytes;
    // Modified within the racy window of its reading.
    bool racy = false;
};

// What one refresh looks at on the worker: the folder, each file's identity, and the bytes
// of the files that may have changed. Decoding them is left to the caller's thread, so that
// the model's pictures are never touched off it.
struct CardModel::Look {
    QString folderText;
    std::array<FileIdentity, 3> known;
    std::array<bool, 3> mayHaveChanged{};
    bool folderExists = false;
    std::array<Found, 3> found;

    void run()
    {
        folderExists = PathFileExists(folderText);
        for (std::size_t i = 0; i < found.size(); ++i)
            found[i] = look(folderText + CardFileNames[i], known[i], mayHaveChanged[i]);
    }

    static Found look(const QString& path, const FileIdentity& known, bool mayHaveChanged)
    {
        Found file;
        file.identity = IdentityOf(path);
        if (!file.identity || (!mayHaveChanged && *file.identity == known))
            return file;
        // Identity first, then the contents: a write in between leaves the file racy and
        // so read again.
        file.read = true;
        file.readable = forms::ReadPictureFile(path, file.bytes);
        file.racy = NowNs() - file.identity->modifiedNs < std::chrono::nanoseconds(RacyWindow).count();
        return file;
    }
};

void CardModel::forget(File& file, SourceState state)
{
    const std::uint64_t version = file.version + 1;
    file = File();
    file.state = state;
    file.version = version;
}

// Takes in what the worker found of one file; true when its state or picture changed.
bool CardModel::take(File& file, const Found& found)
{
    if (!found.identity) {
        if (file.state == SourceState::Missing)
            return false;
        forget(file, SourceState::Missing);
        return true;
    }
    if (!found.read)
        return false;
    // Decoding writes the picture's pixels, which moves its cache key on; bytes read again
    // unchanged leave the picture, and its key, alone.
    const qint64 drawn = file.reader.Picture().cacheKey();
    const SourceState before = file.state;
    const QImage& picture = found.readable ? file.reader.Take(found.bytes) : file.reader.Forget();
    file.state = picture.isNull() ? SourceState::Missing : SourceState::Present;
    file.identity = *found.identity;
    file.racy = found.racy;
    // Read again to the same bytes, the picture is the one drawn already.
    if (file.reader.Picture().cacheKey() == drawn && file.state == before)
        return false;
    ++file.version;
    return true;
}

CardModel::CardModel()
{
    connect(&VolumeCalls::Answers(), &VolumeCalls::Notifier::returned, this, &CardModel::arrive);
}

bool CardModel::Refresh(const QString& folderText, Wait wait)
{
    const auto waitFor = [wait](VolumeCalls::LongCall& call, std::chrono::milliseconds atMost) {
        return wait == Wait::WhileReading ? call.Wait() : call.WaitAtMost(atMost);
    };
    bool changed = false;
    // Reads still going on are not started again: they are waited for, or come in later.
    if (m_reading) {
        const VolumeCalls::Outcome outcome = waitFor(*m_reading, std::chrono::milliseconds(0));
        if (outcome == VolumeCalls::Outcome::Going)
            return false;
        changed = finish(outcome);
    }
    if (folderText != m_folderText)
        ChangedAll();
    m_folderText = folderText;
    m_look = std::make_shared<Look>();
    m_look->folderText = folderText;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        m_look->known[i] = m_files[i].identity;
        m_look->mayHaveChanged[i] = m_files[i].changed || m_files[i].racy;
        // A change reported from now on may not be in what is read.
        m_files[i].changed = false;
    }
    m_reading.emplace(folderText, [look = m_look] { look->run(); });
    const VolumeCalls::Outcome outcome = waitFor(*m_reading, VolumeCalls::Deadline);
    if (outcome == VolumeCalls::Outcome::Going)
        return changed;
    return finish(outcome) || changed;
}

void CardModel::arrive()
{
    if (!m_reading)
        return;
    const VolumeCalls::Outcome outcome = m_reading->WaitAtMost(std::chrono::milliseconds(0));
    if (outcome == VolumeCalls::Outcome::Going)
        return;
    finish(outcome);
    emit Arrived();
}

// Ends the look that is going on: the files take what it found, or, when its volume does
// not answer, are not ready; true when a state or a picture changed.
bool CardModel::finish(VolumeCalls::Outcome outcome)
{
    const std::shared_ptr<Look> look = std::exchange(m_look, nullptr);
    m_reading.reset();
    return outcome == VolumeCalls::Outcome::Returned ? take(*look) : notReady();
}

bool CardModel::take(const Look& look)
{
    const SourceState folderBefore = m_folder;
    bool changed = false;
    for (std::size_t i = 0; i < m_files.size(); ++i)
        changed = take(m_files[i], look.found[i]) || changed;
    m_folder = look.folderExists ? SourceState::Present : SourceState::Missing;
    return changed || m_folder != folderBefore;
}

// The worker keeps what it was given; the model starts again with nothing read.
bool CardModel::notReady()
{
    for (File& file : m_files)
        forget(file, SourceState::NotReady);
    const bool changed = m_folder != SourceState::NotReady;
    m_folder = SourceState::NotReady;
    return changed;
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
