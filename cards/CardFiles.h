#pragma once
#include <QImage>
#include <QString>
#include <array>
#include <optional>

// The three card files of one folder as one refresh sees them: each file is read at most
// once, and a file that exists but is no readable picture counts as missing.
class CardFiles {
public:
    enum Which { Page1 = 0, Page2 = 1, Qr = 2 };

    explicit CardFiles(QString folder);

    QString path(Which which) const;
    // The picture at its natural size; null when the file is missing or unreadable.
    const QImage& picture(Which which);
    bool present(Which which) { return !picture(which).isNull(); }
    // Names the file's current contents: path, size and modification time.
    QString identity(Which which) const;

private:
    QString m_folder;
    std::array<std::optional<QImage>, 3> m_pictures;
};
