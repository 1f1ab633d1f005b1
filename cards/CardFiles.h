#pragma once
#include "forms/ImageBox.h"

#include <QImage>
#include <QString>
#include <array>

// The three card files of one folder as one refresh sees them: each file is read at most
// once, and a file that exists but is no readable picture (or no regular file) counts as
// missing.
class CardFiles {
public:
    enum Which { Page1 = 0, Page2 = 1, Qr = 2 };

    // What the files are read into, kept from one refresh to the next so that pages of an
    // unchanged size reuse their memory instead of fresh megabytes on every keystroke, and
    // a file that did not change is not decoded again. The files themselves are read anew
    // by every refresh.
    using Storage = std::array<forms::PictureReader, 3>;

    CardFiles(QString folder, Storage& storage);

    QString path(Which which) const;
    // The picture at its natural size; null when the file is missing or unreadable. It stays
    // valid until the storage is read into again.
    const QImage& picture(Which which);
    bool present(Which which) { return !picture(which).isNull(); }
    // Names the file's current contents: path, size and modification time.
    QString identity(Which which) const;

private:
    QString m_folder;
    Storage& m_storage;
    std::array<const QImage*, 3> m_pictures{};
};
