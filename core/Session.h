#pragma once
#include "core/common/Constants.h"
#include "core/CardPictures.h"

#include <QObject>
#include <QString>

namespace core {

// The user's choices, beside the card model's files: where the card files come from, which
// pages go into the card and the memo. The window writes what the user does into it and
// draws its controls from it; the settings file is read into it and written from it, by the
// window and by the command line alike.
class Session : public QObject {
    Q_OBJECT
public:
    // The memo a first start shows.
    static const QString DefaultMemo;

    // The SD-card box's check value: 1 takes the folder from the chosen drive, 0 and 2 take
    // the folder as typed.
    int SourceMode() const { return m_sourceMode; }
    bool FromDrive() const { return m_sourceMode == 1; }
    // The chosen entry of the drive list, from 0.
    int DriveIndex() const { return m_driveIndex; }
    // The folder text as typed, "/" at its end when it came from a drive.
    const QString& Folder() const { return m_folder; }
    PageChoice Pages() const { return m_pages; }
    // Lines separated by CR LF.
    const QString& Memo() const { return m_memo; }

    void setSourceMode(int value);
    void setDriveIndex(int index);
    void setFolder(const QString& folder);
    void setPage1(int value);
    void setPage2(int value);
    void setPages(PageChoice pages);
    void setMemo(const QString& memo);
    // Every choice of the other session at once: a reading is taken as one change, whatever
    // order its lines came in.
    void setChoices(const Session& other);

signals:
    // The source or the page choice changed: what the card is composed from.
    void sourcesChanged();
    // The memo changed.
    void memoChanged();
    // Any choice changed; raised after the two above, so that what they rebuild is there.
    void changed();

private:
    template <typename T>
    static bool assign(T& field, const T& value);
    bool assignPages(PageChoice pages);
    void announce(bool sources, bool memo);

    int m_sourceMode = 1;
    int m_driveIndex = 0;
    QString m_folder = Constants::SdSubPath;
    PageChoice m_pages;
    QString m_memo = DefaultMemo;
};

}
