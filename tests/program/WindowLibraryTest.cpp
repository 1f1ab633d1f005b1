/*
 * Checks which library file the program agrees to load, judging the owner and mode of the file and
 * its folder, the ELF headers, and the build ID. Refusal judges one file and returns a reason, or
 * nothing if the file may be loaded; Choose works out the file from the program's own path and
 * returns it with a complete message. LibraryFolder gives a test a fresh copy of the real library
 * that is acceptable by default, so that a test can spoil one thing and compare the exact reason.
 */
#include "program/WindowLibrary.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::TempFolder;
namespace fs = std::filesystem;

namespace {
// The window's library as this build made it.
const fs::path RealLibrary = MOSAIKO_WINDOW_LIBRARY;

// chown takes plain numbers, so neither account has to exist on the machine.
constexpr uid_t ProgramOwner = 1234;
constexpr uid_t Stranger = 4321;

std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::vector<char>& bytes)
{
    // Truncating an existing file keeps its owner and mode, so a test can replace the content
    // without disturbing the permissions.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A folder of the given mode and owner in a temporary folder, holding a copy of the real library.
struct LibraryFolder {
    explicit LibraryFolder(mode_t mode = 0755, uid_t owner = ::geteuid())
        : folder(fs::path(temp.path().toStdString()) / "app"), library(folder / "libmosaiko-window.so")
    {
        fs::create_directory(folder);
        fs::copy_file(RealLibrary, library);
        // Modes are set explicitly because the ones that a new folder or a copied file starts with
        // depend on the umask and on the source file.
        EXPECT_EQ(::chmod(library.c_str(), 0644), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        EXPECT_EQ(::chown(folder.c_str(), owner, ::getegid()), 0);
    }
    std::optional<std::string> refusal(uid_t programOwner = ::geteuid()) const
    {
        return window_library::Refusal(library, programOwner, window_library::OwnBuildId);
    }
    // `temp` has to stay the first member: members are initialised in the order of declaration,
    // and `folder` is built from its path, as `library` is from `folder`.
    TempFolder temp;
    fs::path folder;
    fs::path library;
};

bool Root() { return ::geteuid() == 0; }
}

TEST(WindowLibrary, OnlyFilesAndFoldersNoOtherAccountCanChangeAreLoaded)
{
    if (!Root())
        GTEST_SKIP() << "giving files to other owners needs root";
    struct Case {
        const char* what;
        mode_t fileMode;
        uid_t fileOwner;
        mode_t folderMode;
        uid_t folderOwner;
        const char* refusal;
    };
    // A null refusal means that the library is accepted. In each refused row one thing differs
    // from an accepted arrangement. The sticky bit of 01777 stops others from deleting the file,
    // yet the folder is refused all the same.
    const Case cases[] = {
        {"root's", 0644, 0, 0755, 0, nullptr},
        {"the program owner's", 0600, ProgramOwner, 0700, ProgramOwner, nullptr},
        {"a stranger's file", 0644, Stranger, 0755, 0, "持ち主が root でもこのプログラムの持ち主でもありません。"},
        {"group-writable file", 0664, 0, 0755, 0, "グループか他のユーザーが書き込めるファイルです。"},
        {"world-writable file", 0646, ProgramOwner, 0755, 0, "グループか他のユーザーが書き込めるファイルです。"},
        {"sticky shared folder", 0644, ProgramOwner, 01777, 0, "他のユーザーが書き込めるフォルダーにあります。"},
        {"group-writable folder", 0644, 0, 0775, 0, "他のユーザーが書き込めるフォルダーにあります。"},
        {"a stranger's folder", 0644, 0, 0755, Stranger, "他のユーザーが書き込めるフォルダーにあります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryFolder lib(c.folderMode, c.folderOwner);
        ASSERT_EQ(::chown(lib.library.c_str(), c.fileOwner, 0), 0);
        ASSERT_EQ(::chmod(lib.library.c_str(), c.fileMode), 0);
        // The null pointer has to become nullopt here, since a std::string must not be built from
        // it.
        EXPECT_EQ(lib.refusal(ProgramOwner), c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
    }
}

TEST(WindowLibrary, ALinkIsJudgedByTheFolderItLeadsTo)
{
    const LibraryFolder shared(01777, ::geteuid());
    const LibraryFolder own;
    fs::remove(own.library);
    // The link itself is in a folder that would pass; only the folder of its target is open to
    // everyone. Judging the link's own place would wrongly accept it.
    fs::create_symlink(shared.library, own.library);
    EXPECT_EQ(own.refusal(), "他のユーザーが書き込めるフォルダーにあります。");
}

TEST(WindowLibrary, TruncatedOrLyingHeadersAreRefusedBeforeLoading)
{
    const std::vector<char> whole = Bytes(RealLibrary);
    ASSERT_GT(whole.size(), 4096U);
    Elf64_Ehdr header{};
    std::memcpy(&header, whole.data(), sizeof header);

    // The copy cut at each size, or with one header field made to point past the end.
    std::vector<std::pair<std::string, std::vector<char>>> broken;
    // The cuts leave nothing, the 16 identification bytes, the file header alone, one byte of the
    // program header table, half of the file, and all but the last byte.
    for (const std::size_t size : {std::size_t(0), std::size_t(16), sizeof(Elf64_Ehdr), std::size_t(header.e_phoff + 1),
                                   whole.size() / 2, whole.size() - 1})
        broken.emplace_back("cut at " + std::to_string(size),
                            std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
    // Always writes eight bytes, so it suits only 64-bit fields, as the four patched below are; on
    // a narrower field it would also overwrite the neighbours.
    const auto patched = [&](const std::string& what, std::size_t at, std::uint64_t value) {
        std::vector<char> bytes = whole;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        broken.emplace_back(what, bytes);
    };
    patched("program headers past the end", offsetof(Elf64_Ehdr, e_phoff), whole.size());
    // Eight bytes are left from there to the end, too few for even one section header of 64 bytes.
    patched("section headers past the end", offsetof(Elf64_Ehdr, e_shoff), whole.size() - 8);
    patched("first segment past the end", header.e_phoff + offsetof(Elf64_Phdr, p_filesz), whole.size());
    // With this offset, adding the segment's size wraps around to a small number, so a bounds
    // check that simply compares the sum with the file size would let it pass.
    patched("first segment at a huge offset", header.e_phoff + offsetof(Elf64_Phdr, p_offset), ~std::uint64_t(0));

    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        const LibraryFolder lib;
        // The copy keeps its good owner and mode, so the content is all that can be refused.
        Write(lib.library, bytes);
        EXPECT_EQ(lib.refusal(), "壊れているか、途中で切れています。");
    }
}

TEST(WindowLibrary, OnlyTheLibraryOfThisBuildIsLoaded)
{
    const LibraryFolder lib;
    // The untouched copy is accepted first, so the refusal that follows can only come from the
    // other build ID.
    EXPECT_EQ(lib.refusal(), std::nullopt);
    EXPECT_EQ(window_library::Refusal(lib.library, ::geteuid(), "0123456789abcdef"),
              "このプログラムと一緒にビルドされたものではありません (ビルド ID が違います)。");
}

TEST(WindowLibrary, WhatIsNoFileIsRefusedWithoutWaitingOnIt)
{
    const LibraryFolder lib;
    fs::remove(lib.library);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. An
    // ordinary open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(lib.library.c_str(), 0644), 0);
    EXPECT_EQ(lib.refusal(), "普通のファイルではありません。");
    fs::remove(lib.library);
    fs::create_directory(lib.library);
    EXPECT_EQ(lib.refusal(), "普通のファイルではありません。");
}

TEST(WindowLibrary, TheLibraryBesideTheProgramIsTheOneJudged)
{
    const LibraryFolder installed;
    const fs::path root = installed.temp.path().toStdString();
    const fs::path privateFolder = root / "lib/x86_64-linux-gnu/mosaiko";
    fs::create_directories(privateFolder);
    // Moving the library leaves nothing beside the program, so the first choice has to come from
    // the private folder. Its relative path is resolved from the parent of the program's folder:
    // the program is in app, the library under lib next to it.
    fs::rename(installed.library, privateFolder / "libmosaiko-window.so");
    const std::string program = (installed.folder / "Mosaiko").string();
    Write(program, {'#', '!'});
    // Each call looks at the disk again, so the files can be changed between the checks.
    const auto choose = [&] {
        return window_library::Choose(program, "lib/x86_64-linux-gnu/mosaiko", window_library::OwnBuildId);
    };

    // The installed one, when nothing is beside the program; named without "..".
    EXPECT_EQ(choose().path, (privateFolder / "libmosaiko-window.so").string());
    EXPECT_EQ(choose().refusal, "");

    // A broken one beside the program is refused by its own name, never passed over.
    Write(installed.library, {'\x7f', 'E', 'L', 'F'});
    EXPECT_EQ(choose().path, installed.library.string());
    EXPECT_EQ(choose().refusal, "Mosaiko: ウィンドウのライブラリ " + installed.library.string() +
                                    " を読み込みません: 壊れているか、途中で切れています。");

    // With both copies gone, the message names both places, the one beside the program first.
    fs::remove(installed.library);
    fs::remove(privateFolder / "libmosaiko-window.so");
    EXPECT_EQ(choose().refusal, "Mosaiko: ウィンドウのライブラリを読み込めません: " + installed.library.string() +
                                    " も " + (privateFolder / "libmosaiko-window.so").string() + " もありません。");

    // Without the program's own path there is no folder to start from, so the answer is a refusal
    // and not a search relative to the current folder.
    EXPECT_EQ(window_library::Choose("", "lib", window_library::OwnBuildId).refusal,
              "Mosaiko: プログラム自身の場所がわからないので、ウィンドウのライブラリを読み込みません。");
}
