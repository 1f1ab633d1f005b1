#pragma once
#include "core/CardModel.h"

#include <QString>
#include <QStringList>
#include <functional>

// The plain rules of the card sources and the memo.
namespace CardRules {

// The caption with its status mark (whatever stands before the first "：") replaced.
QString MarkedCaption(const QString& caption, const QString& mark);
// The mark of a source in that state: not looked at yet, there, or missing (also when its
// volume did not answer).
QString StatusMark(core::SourceState state);

// The game's folder on the volume mounted at mountPoint.
QString DriveFolder(const QString& mountPoint);

// The entry to choose at start: the first volume that holds the game's folder, else the
// volume that holds appFolder (the deepest mount point above it), else the first entry.
int InitialDriveIndex(const QStringList& mountPoints, const QString& appFolder,
                      const std::function<bool(const QString&)>& folderExists);

// The entry to keep at start-up once the settings chose one: the chosen entry, unless its
// volume lacks the game's folder and another volume holds it (the list of volumes shifts
// while a card is out, and the settings remember only a position in it).
int CardDriveIndex(const QStringList& mountPoints, int chosen,
                   const std::function<bool(const QString&)>& folderExists);

// A folder the user chose or typed as the source folder, ending in "/"; "" when it is
// empty or not absolute, which leaves the source as it was.
QString SourceFolder(QString path);

}
