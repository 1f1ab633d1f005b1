#pragma once
#include <QString>

// Where the program keeps its own files. A copy run from a folder it may write to (a build,
// a copy in the user's own folder) keeps them beside itself; an installed copy, whose folder
// belongs to the system, keeps them in the user's own folders instead.
struct AppPaths {
    QString settingsFolder;  // the settings file's folder
    QString tempFolder;      // "~tmp.bmp" and "aboutblank.html"
    QString saveFolder;      // where the save and folder dialogs first open
    // Every folder ends in "/".

    // Decides once for the program's folder appFolder (ending in "/"), creating the
    // per-user folders when they are needed.
    static AppPaths ForProgramFolder(const QString& appFolder);
};

// True when a file can really be created in folder: tried, not guessed from permissions,
// which root and read-only mounts make misleading.
bool FolderWritable(const QString& folder);

// "ReadMe.txt" beside the program, else where an installation puts it (share/mosaiko
// beside the program's bin folder); the path beside the program when neither exists.
QString ReadMePath(const QString& appFolder);
