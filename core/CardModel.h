#pragma once
#include "core/common/VolumeCalls.h"
#include "core/CardPictures.h"
#include "core/image/ImageBox.h"

#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace core {

// What is known of the folder or of one card file.
enum class SourceState {
    Unknown,  // not looked at yet
    Present,  // there (a card file: a readable picture)
    Missing,  // not there, or no readable picture
    NotReady,  // its volume did not answer in time
};

// Names a file's contents without reading them.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The card files of one folder and their pictures. A file is read and decoded again only
// when it may have changed: its identity is another, a watch reported a change to it, or it
// was modified so shortly before it was read that a rewrite within the file system's time
// granularity would keep the identity. The files are looked at and read off the caller's
// thread as one call of core/common/VolumeCalls, and decoded on the caller's thread once read, so
// a volume that stops answering never holds the caller. A read that is only slow (a large
// page on slow media) is no volume that does not answer: the model keeps what it had until
// the read comes in.
class CardModel : public QObject {
    Q_OBJECT
public:
    enum Which { Page1 = 0, Page2 = 1, Qr = 2 };

    // How long a refresh waits for its reads.
    enum class Wait {
        // As long as they make progress: for a caller with nothing else to do.
        WhileReading,
        // At most the deadline: reads still making progress then go on, and the model takes
        // them in when they are done (Arrived()); a refresh meanwhile starts nothing new.
        AtMostDeadline,
    };

    // The longest time granularity of the file systems a card may sit on (FAT's 2 s).
    static constexpr std::chrono::nanoseconds RacyWindow = std::chrono::seconds(2);

    CardModel();

    // Looks at the folder the folder text names ("/" at its end) and its card files, reading
    // those that may have changed. True when a state or a picture changed.
    bool Refresh(const QString& folderText, Wait wait = Wait::WhileReading);
    // Whether reads of a refresh that stopped waiting for them are still going on.
    bool Reading() const { return m_reading.has_value(); }

    // A watch reported a change to this path (the folder or a card file): the next refresh
    // reads what it concerns again.
    void Changed(const QString& path);
    // Something changed that no watch can name (volumes came or went): the next refresh
    // reads every file again.
    void ChangedAll();

    const QString& FolderText() const { return m_folderText; }
    SourceState Folder() const { return m_folder; }
    SourceState State(Which which) const { return m_files[which].state; }
    bool Present(Which which) const { return State(which) == SourceState::Present; }
    bool BothPagesPresent() const { return Present(Page1) && Present(Page2); }
    // The two pages as one source: present when both are, missing (or not ready) when
    // either is.
    SourceState Pages() const;
    // The pictures at their natural size; null for a file that is not present.
    CardPictures Pictures() const;
    const QImage& Picture(Which which) const { return m_files[which].reader.Picture(); }
    // Moves on whenever the file's picture changes; a view redraws what it drew from it.
    std::uint64_t Version(Which which) const { return m_files[which].version; }

    // Whether the folder, both pages and the QR image are there, in that order, as the
    // checks before writing the card out take them: a source not looked at yet is not
    // known to be missing.
    std::array<bool, 3> SourcesPresent() const;

signals:
    // Reads that outlasted their refresh have come in and the model has taken them; a view
    // draws from it again, and looks again for changes reported meanwhile.
    void Arrived();

private:
    struct File {
        SourceState state = SourceState::Unknown;
        FileIdentity identity;
        // Modified within the racy window of its reading: read again by the next refresh.
        bool racy = false;
        bool changed = true;
        std::uint64_t version = 0;
        forms::PictureReader reader;
    };
    using Files = std::array<File, 3>;
    struct Found;
    struct Look;

    void arrive();
    bool finish(VolumeCalls::Outcome outcome);
    bool take(const Look& look);
    static bool take(File& file, const Found& found);
    static void forget(File& file, SourceState state);
    bool notReady();

    QString m_folderText;
    SourceState m_folder = SourceState::Unknown;
    Files m_files;
    // The look whose reads are going on, and its call.
    std::shared_ptr<Look> m_look;
    std::optional<VolumeCalls::LongCall> m_reading;
};

}
