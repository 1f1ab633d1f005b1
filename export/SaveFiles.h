#pragma once
#include <QImage>
#include <QString>

// File writing of the save command.
namespace SaveFiles {

// Writes the bytes as the file's whole content, beside it first and then renamed into
// place, so that a failure never leaves a half-written file or harms an existing one.
// False when it could not be written.
bool WriteReplacing(const QString& path, const QByteArray& bytes);

// Saves the whole picture as a Windows bitmap, in place: it serves as a scratch file only.
// False when it could not be written completely.
bool SavePicture(const QImage& picture, const QString& bmpFile);

// Copies a file the way WriteReplacing writes. With failIfExists an existing newFile makes the copy fail; otherwise
// it is replaced. False when the copy was not made.
bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists);

}
