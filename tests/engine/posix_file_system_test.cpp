/*
 * Tests the POSIX file system layer against a real temporary folder. Swappable system calls let
 * the tests force the code off its first choice of rename and onto its fallbacks. Lookup is
 * checked for files, folders and paths it must refuse. Renames must never replace an existing
 * file, whichever calls are available. New files are checked to be written whole, with mode 0600
 * and a single link. Each failing step must report the errno it failed with and leave only the old
 * name behind.
 */
#include "file_fixture.h"
#include "posix_file_system.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace stampwright {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Real system calls, except that the file system does not know RENAME_NOREPLACE; optionally
// it cannot make hard links either.
SystemCalls WithoutNoReplace(bool linksWork) {
    SystemCalls calls = RealSystemCalls();
    // EINVAL from the no-replace rename sends PosixFileSystem to its fallback path.
    calls.renameNoReplace = [](const char*, const char*) {
        errno = EINVAL;
        return -1;
    };
    // With `link` failing too, a second fallback has to be used.
    if (!linksWork)
        calls.link = [](const char*, const char*) {
            errno = EPERM;
            return -1;
        };
    return calls;
}

TEST(PosixFileSystem, LookupFindsFilesAndDirectoriesButNotSeparatorEndingsOrRoot) {
    TempDir dir;
    // The last argument is the modification time in seconds, which Lookup must read back
    // unchanged.
    WriteFile(dir / "IMG_1.JPG", "a", 1215876482);
    std::filesystem::create_directory(dir / "sub");
    testing::SetModified(dir / "sub", 1000000000);
    PosixFileSystem fs;

    EXPECT_EQ(fs.Lookup(dir / "IMG_1.JPG").modified, 1215876482);
    EXPECT_TRUE(fs.Lookup(dir / "sub").found);
    EXPECT_EQ(fs.Lookup(dir / "sub").modified, 1000000000);
    // A trailing separator of either kind, the root in its various spellings, a trailing space and
    // an overlong name must all come back as not found, not as the nearest match.
    for (const std::string& path :
         {dir / "sub/", dir / "sub\\", std::string("/"), std::string("/."), std::string("//"),
          dir / "missing", dir / "IMG_1.JPG ", std::string(5000, 'a')})
        EXPECT_FALSE(fs.Lookup(path).found) << path;
}

TEST(PosixFileSystem, NeverReplacesAnExistingFileOnAnyPath) {
    // The same checks run on the real calls and on both fallback paths, so all three must act
    // alike.
    for (const SystemCalls& calls :
         {RealSystemCalls(), WithoutNoReplace(true), WithoutNoReplace(false)}) {
        TempDir dir;
        WriteFile(dir / "a", "first", 1);
        WriteFile(dir / "b", "second", 1);
        PosixFileSystem fs(calls);

        // The result is an errno value, with 0 for success, and both files must keep their
        // contents.
        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "a", dir / "b"), EEXIST);
        EXPECT_EQ(ReadFile(dir / "a"), "first");
        EXPECT_EQ(ReadFile(dir / "b"), "second");

        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "a", dir / "c"), 0);
        // Only "b" and "c" are left, so no extra name from the fallback survives a successful
        // rename.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"b", "c"}));
        EXPECT_EQ(ReadFile(dir / "c"), "first");

        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "gone", dir / "d"), ENOENT);
    }
}

// A new file (a photo's corrected copy) is whole, private and timed before it has a name, and
// never takes the place of a file already there.
TEST(PosixFileSystem, NewFilesAreNamedWholeAndNeverReplaceAnything) {
    TempDir dir;
    WriteFile(dir / "taken", "someone's", 1);
    PosixFileSystem fs;
    FileIdentity identity;

    // An existing target gives EEXIST, and any temporary file must be gone afterwards.
    EXPECT_EQ(fs.WriteNewFile(dir / "taken", "copy", 1215876482, 5, identity, {}), EEXIST);
    EXPECT_EQ(ReadFile(dir / "taken"), "someone's");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken"}) << "nothing left behind";

    ASSERT_EQ(fs.WriteNewFile(dir / "copy", "corrected", 1215876482, 5, identity, {}), 0);
    EXPECT_EQ(ReadFile(dir / "copy"), "corrected");
    // `identity` is filled in by the write and must match what a later Lookup reports; 9 is the
    // length of "corrected".
    EXPECT_EQ(fs.Lookup(dir / "copy").identity, identity);
    EXPECT_EQ(identity.size, 9u);
    EXPECT_EQ(identity.modifiedSeconds, 1215876482);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "copy").c_str(), &status), 0);
    // A link count of 1 shows that no second name for the file stays behind.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_nlink, 1u);

    // A missing parent folder gives ENOENT rather than creating it.
    EXPECT_EQ(fs.WriteNewFile(dir / "gone/copy", "x", 1, 0, identity, {}), ENOENT);
}

TEST(PosixFileSystem, NewFilesOfEverySizeReadBackWhole) {
    // The read-back goes piece by piece: sizes at and around a piece's end must not fail it.
    TempDir dir;
    PosixFileSystem fs;
    // The sizes sit at, just below and just above multiples of 65536, plus a larger size that is
    // not a multiple.
    for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 131072u, 700001u}) {
        std::string content(size, '\0');
        // The bytes repeat every 251, which does not divide 65536, so a piece put at the wrong
        // offset would change the contents.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 131 % 251);
        const std::string path = dir / ("copy" + std::to_string(size));
        FileIdentity identity;
        ASSERT_EQ(fs.WriteNewFile(path, content, 1215876482, 0, identity, {}), 0) << size;
        EXPECT_EQ(identity.size, size);
        EXPECT_TRUE(ReadFile(path) == content) << size;
    }
}

TEST(PosixFileSystem, DirectoriesRenameWithoutHardLinks) {
    // Folders cannot be hard-linked, so only the fallback that keeps working `link` is run here.
    // The rename of a folder must not depend on it.
    for (const SystemCalls& calls : {RealSystemCalls(), WithoutNoReplace(true)}) {
        TempDir dir;
        std::filesystem::create_directory(dir / "album");
        std::filesystem::create_directory(dir / "taken");
        PosixFileSystem fs(calls);
        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "album", dir / "taken"), EEXIST);
        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "album", dir / "renamed"), 0);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"renamed", "taken"}));
    }
}

TEST(PosixFileSystem, FailedUnlinkAfterLinkLeavesTheFileUnderItsOldNameOnly) {
    SystemCalls calls = WithoutNoReplace(true);
    // The first unlink fails with EROFS and later calls go through to the real one. That lets the
    // cleanup of the new link succeed after the old name could not be removed.
    calls.unlink = [real = RealSystemCalls().unlink, calls = 0](const char* path) mutable {
        if (calls++ == 0) {
            errno = EROFS;
            return -1;
        }
        return real(path);
    };
    TempDir dir;
    WriteFile(dir / "a", "photo", 1);
    PosixFileSystem fs(calls);
    // The caller gets the EROFS from the failed step, and "a" stays the file's only name.
    EXPECT_EQ(fs.RenameWithoutReplacing(dir / "a", dir / "b"), EROFS);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a"});
    EXPECT_EQ(ReadFile(dir / "a"), "photo");
}

TEST(PosixFileSystem, ReportsTheErrorOfTheStepThatFailed) {
    for (const int injected : {EACCES, ENOSPC, EROFS, ENAMETOOLONG}) {
        SystemCalls calls = RealSystemCalls();
        // Any of these errors, unlike the EINVAL of WithoutNoReplace, must be returned as they
        // are, with no fallback tried and nothing renamed.
        calls.renameNoReplace = [injected](const char*, const char*) {
            errno = injected;
            return -1;
        };
        TempDir dir;
        WriteFile(dir / "a", "photo", 1);
        PosixFileSystem fs(calls);
        EXPECT_EQ(fs.RenameWithoutReplacing(dir / "a", dir / "b"), injected);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"a"});
    }
}

} // namespace
} // namespace stampwright
