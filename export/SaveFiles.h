#pragma once
#include <QImage>
#include <QString>

// File writing of the save command; every file goes through SafeWrite, so that a failure
// never leaves a half-written file or harms an existing one.
namespace SaveFiles {

// Saves the whole picture as a Windows bitmap, the scratch file the save converts from (not
// synced to the disk). False when it could not be written completely.
bool SavePicture(const QImage& picture, const QString& bmpFile);

// Copies a file. With failIfExists an existing newFile makes the copy fail; otherwise it is
// replaced. False when the copy was not made.
bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists);

}
