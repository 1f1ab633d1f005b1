#pragma once
#include <QString>

// Where the program keeps its own files. A copy run from a folder it may write to (a build,
// a copy in the user's own folder) keeps them beside itself; an installed copy keeps them in
// the user's own folders instead, also when root, who may write anywhere, runs it.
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

// True for a copy laid out as an installation lays it out: "ReadMe.txt" not beside the
// program but in share/mosaiko beside the program's bin folder. A build has it beside.
bool InstalledCopy(const QString& appFolder);

// The session's runtime folder (XDG_RUNTIME_DIR) when it is the user's alone: owned by the
// user, mode 0700, not a link. Empty otherwise, and without XDG_RUNTIME_DIR: a folder in
// /tmp, where Qt would look then, can be made first by any other account.
QString PrivateRuntimeFolder();

// The program's folder in the user's cache (ending in "/"), made for the user alone when
// missing; empty when it cannot be made or is not the user's own.
QString PrivateCacheFolder();

// "ReadMe.txt" beside the program, else where an installation puts it (share/mosaiko
// beside the program's bin folder); the path beside the program when neither exists.
QString ReadMePath(const QString& appFolder);
