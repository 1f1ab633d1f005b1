#include "program/WindowLibrary.h"

#include "app/WindowMain.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace window_library {
namespace {
std::string RealPath(const char* path)
{
    char* real = ::realpath(path, nullptr);
    if (!real)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The file descriptor of an open file, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAt(int fd, void* buffer, std::uint64_t size, std::uint64_t offset)
{
    return ::pread(fd, buffer, size, off_t(offset)) == ssize_t(size);
}

// Whether size bytes from offset lie inside a file of fileSize bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

bool OthersMayWrite(const struct stat& status) { return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool OwnedByRootOr(const struct stat& status, uid_t programOwner)
{
    return status.st_uid == 0 || status.st_uid == programOwner;
}

// A sticky shared folder still lets others put their own file under a name not yet taken.
bool FolderOthersMayWrite(const std::string& folder, uid_t programOwner)
{
    struct stat status {};
    return ::stat(folder.c_str(), &status) != 0 || OthersMayWrite(status) || !OwnedByRootOr(status, programOwner);
}

std::string Hex(const std::vector<unsigned char>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

// The GNU build ID among the notes of one note segment, in hex; empty when there is none.
std::string BuildIdIn(const std::vector<unsigned char>& notes, std::uint64_t alignment)
{
    const auto aligned = [alignment](std::uint64_t size) { return (size + alignment - 1) / alignment * alignment; };
    std::uint64_t at = 0;
    while (Inside(at, sizeof(Elf64_Nhdr), notes.size())) {
        Elf64_Nhdr note{};
        std::memcpy(&note, notes.data() + at, sizeof note);
        const std::uint64_t name = at + sizeof note;
        const std::uint64_t description = name + aligned(note.n_namesz);
        if (!Inside(name, aligned(note.n_namesz), notes.size()) || !Inside(description, note.n_descsz, notes.size()))
            return {};
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(notes.data() + name, "GNU", 4) == 0)
            return Hex({notes.begin() + std::ptrdiff_t(description),
                        notes.begin() + std::ptrdiff_t(description + note.n_descsz)});
        at = description + aligned(note.n_descsz);
    }
    return {};
}

// Notes of a shared library are a few dozen bytes; more is no note of a library we built.
constexpr std::uint64_t LargestNoteSegment = 64 * 1024;

// The library's GNU build ID in hex, once its ELF headers show a whole shared library of this
// kind: every segment and the section header table inside the file. Nothing when they don't:
// mapping a segment past the end of the file would end the program with a bus error.
std::optional<std::string> BuildIdOfWholeLibrary(int fd, std::uint64_t fileSize)
{
    Elf64_Ehdr header{};
    if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phnum == 0 || !Inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr), fileSize))
        return {};
    if (header.e_shoff != 0 &&
        (header.e_shentsize != sizeof(Elf64_Shdr) ||
         !Inside(header.e_shoff, std::uint64_t(std::max<Elf64_Half>(header.e_shnum, 1)) * sizeof(Elf64_Shdr),
                 fileSize)))
        return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return {};
    std::string buildId;
    for (const Elf64_Phdr& segment : segments) {
        if (!Inside(segment.p_offset, segment.p_filesz, fileSize))
            return {};
        if (segment.p_type != PT_NOTE || !buildId.empty() || segment.p_filesz > LargestNoteSegment)
            continue;
        std::vector<unsigned char> notes(segment.p_filesz);
        if (!ReadAt(fd, notes.data(), notes.size(), segment.p_offset))
            return {};
        buildId = BuildIdIn(notes, segment.p_align == 8 ? 8 : 4);
    }
    return buildId;
}

std::string Message(const std::string& path, const std::string& reason)
{
    return "Mosaiko: ウィンドウのライブラリ " + path + " を読み込みません: " + reason;
}
}

std::string ProgramPath()
{
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = '\0';
        return RealPath(program);
    }
    // The path the program was started by, relative to the working folder it was started in.
    const auto* started = std::bit_cast<const char*>(::getauxval(AT_EXECFN));
    return started ? RealPath(started) : std::string();
}

std::optional<std::string> Refusal(const std::string& path, uid_t programOwner, const std::string& buildId)
{
    const OpenFile file(path);
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0)
        return std::string("開けません (") + std::strerror(errno) + ")。";
    if (!S_ISREG(status.st_mode))
        return "普通のファイルではありません。";
    if (!OwnedByRootOr(status, programOwner))
        return "持ち主が root でもこのプログラムの持ち主でもありません。";
    if (OthersMayWrite(status))
        return "グループか他のユーザーが書き込めるファイルです。";
    if (FolderOthersMayWrite(FolderOf(path), programOwner) ||
        FolderOthersMayWrite(FolderOf(RealPath(path.c_str())), programOwner))
        return "他のユーザーが書き込めるフォルダーにあります。";
    const std::optional<std::string> found = BuildIdOfWholeLibrary(file.fd(), std::uint64_t(status.st_size));
    if (!found)
        return "壊れているか、途中で切れています。";
    if (*found != buildId)
        return "このプログラムと一緒にビルドされたものではありません (ビルド ID が違います)。";
    return {};
}

Choice Choose(const std::string& programPath, const std::string& privateFolder, const std::string& buildId)
{
    struct stat program {};
    if (programPath.empty() || ::stat(programPath.c_str(), &program) != 0)
        return {{}, "Mosaiko: プログラム自身の場所がわからないので、ウィンドウのライブラリを読み込みません。"};
    const std::string beside = FolderOf(programPath) + WindowLibrary;
    const std::string installed =
        std::filesystem::path(FolderOf(programPath) + "../" + privateFolder + "/" + WindowLibrary).lexically_normal();
    struct stat found {};
    const bool besideExists = ::lstat(beside.c_str(), &found) == 0;
    const std::string path = besideExists ? beside : installed;
    if (!besideExists && ::lstat(installed.c_str(), &found) != 0 && errno == ENOENT)
        return {path,
                "Mosaiko: ウィンドウのライブラリを読み込めません: " + beside + " も " + installed + " もありません。"};
    if (const auto refusal = Refusal(path, program.st_uid, buildId))
        return {path, Message(path, *refusal)};
    return {path, {}};
}

}
