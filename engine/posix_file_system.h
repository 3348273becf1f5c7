#pragma once

#include "file_system.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace stampwright {

// The system calls the POSIX layer is built from, each returning 0 or -1 with errno set, so
// that tests can make any one of them fail the way a full disk or a file system without
// RENAME_NOREPLACE would.
struct SystemCalls {
    std::function<int(const char*, struct stat*)> stat;
    std::function<int(const char*, struct stat*)> lstat;
    std::function<int(const char*, const char*)> renameNoReplace;
    std::function<int(const char*, const char*)> link;
    std::function<int(const char*)> unlink;
    std::function<int(const char*, const char*)> rename;
    std::function<int(const char*, const timespec*)> setTimes; // utimensat at AT_FDCWD
};

SystemCalls RealSystemCalls();

class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(SystemCalls calls = RealSystemCalls());

    // A path ending in a separator, or naming the root, is never found: on the system this
    // tool was first made for such paths did not match, and renaming them is never meant.
    FileStatus Lookup(const std::string& path) override;

    // RENAME_NOREPLACE where the file system has it; elsewhere link + unlink for files, and
    // for the rest a check that the target is absent right before rename().
    int RenameWithoutReplacing(const std::string& from, const std::string& to) override;

    int SetModificationTime(const std::string& path, TimeValue seconds,
                            std::int64_t nanoseconds) override;

    int ReadPart(const std::string& path, std::uint64_t offset, std::size_t length,
                 std::string& bytes) override;
    int WriteNewFile(const std::string& newPath, std::string_view content, TimeValue seconds,
                     std::int64_t nanoseconds, FileIdentity& identity,
                     const BeforeNamed& beforeNamed) override;
    int Replace(const std::string& from, const std::string& path) override;
    int FlushFolder(const std::string& path) override;
    int Remove(const std::string& path) override;
    int PatchInPlace(const std::string& path, const std::vector<BytePatch>& patches,
                     TimeValue seconds, std::int64_t nanoseconds) override;

private:
    int RenameByLinking(const char* from, const char* to);
    int RenameAfterCheck(const char* from, const char* to);

    SystemCalls m_calls;
    dev_t m_rootDevice = 0;
    ino_t m_rootInode = 0;
};

// The process's working folder, against which relative paths are looked up; empty when it
// cannot be known.
std::string CurrentFolder();

// Calls onName with the name of every entry of `folder` but "." and ".."; nothing when it
// cannot be read.
void ForEachName(const std::string& folder, const std::function<void(std::string_view)>& onName);

// Writes all of `bytes` at `offset` of an open file; 0, or the error number of the write that
// failed (ENOSPC for one that wrote nothing).
int WriteAllAt(int descriptor, std::uint64_t offset, std::string_view bytes);

} // namespace stampwright
