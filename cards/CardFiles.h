#pragma once
#include "forms/ImageBox.h"

#include <QImage>
#include <QString>
#include <array>

// The three card files of one folder as one refresh sees them: all read at once, off the
// window's thread (the folder may sit on a volume that stops answering), and a file that
// exists but is no readable picture (or no regular file), or whose volume did not answer in
// time, counts as missing.
class CardFiles {
public:
    enum Which { Page1 = 0, Page2 = 1, Qr = 2 };

    // What the files are read into, kept from one refresh to the next so that pages of an
    // unchanged size reuse their memory instead of fresh megabytes on every keystroke, and
    // a file that did not change is not decoded again. The files themselves are read anew
    // by every refresh.
    using Storage = std::array<forms::PictureReader, 3>;

    CardFiles(const QString& folder, Storage& storage);

    // True when the folder (or file) the folder text names exists.
    bool folderExists() const { return m_folderExists; }
    // The picture at its natural size; null when the file is missing or unreadable. It stays
    // valid until the storage is read into again.
    const QImage& picture(Which which) const { return m_storage[which].Picture(); }
    bool present(Which which) const { return !picture(which).isNull(); }
    // Names the file's contents when read: path, size and modification time.
    const QString& identity(Which which) const { return m_identities[which]; }

private:
    Storage& m_storage;
    bool m_folderExists = false;
    std::array<QString, 3> m_identities;
};
