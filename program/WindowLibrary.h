#pragma once

// Which window library the program may load: only its own, from its own folder or its
// installed private folder, in files and folders no other account can change, built
// together with the program. Widget-free and cheap: it reads a few ELF headers with pread.

#include <optional>
#include <string>
#include <sys/types.h>

namespace window_library {

// The GNU build ID, in hex, of the window library this program was linked with (generated
// when the program is built).
extern const char* const OwnBuildId;

// The program's own file, as a real path: from /proc, or without /proc from the path it was
// started by (to be called before anything changes the working folder). Empty when unknown.
std::string ProgramPath();

// Why the library at path must not be loaded, as a sentence ending in "。"; nothing when it
// may. The file is owned by root or programOwner, writable by its owner alone, in a folder
// no other account can write, a whole ELF file carrying GNU build ID buildId (in hex).
std::optional<std::string> Refusal(const std::string& path, uid_t programOwner, const std::string& buildId);

// The library the program loads, or the message that refuses it (naming the file).
struct Choice {
    std::string path;
    std::string refusal;
};

// The library beside the program when it exists, else the one in privateFolder (relative to
// the program's folder). The one found is judged; the other is never tried in its place.
Choice Choose(const std::string& programPath, const std::string& privateFolder, const std::string& buildId);

}
