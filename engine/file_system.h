#pragma once

#include "recorded_time_writer.h"
#include "time_stamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// What tells one file from another that later stands at the same path: a file deleted and
// replaced often gets the same inode number back at once, so size and time count too.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    TimeValue modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    bool found = false;
    TimeValue modified = 0;
    FileIdentity identity;
};

// The only things a run asks of the file system. Tests substitute error numbers that
// cannot be provoked for real; everything else runs against real files.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Found only for a path that names an existing entry as written.
    virtual FileStatus Lookup(const std::string& path) = 0;

    // 0 on success, else the error number of the step that failed. Never replaces `to`.
    virtual int RenameWithoutReplacing(const std::string& from, const std::string& to) = 0;

    // Sets the modification time of what `path` names (following a link, as Lookup does),
    // leaving its access time alone. 0 or the error number.
    virtual int SetModificationTime(const std::string& path, TimeValue seconds,
                                    std::int64_t nanoseconds) = 0;

    // What writing the times recorded inside files asks. Each returns 0 or the error number.

    // Up to `length` bytes of `path` from `offset` on; fewer only where the file ends.
    virtual int ReadPart(const std::string& path, std::uint64_t offset, std::size_t length,
                         std::string& bytes) = 0;

    // Makes `newPath`, which must not exist yet, a file holding `content`, on disk (flushed)
    // and read back the same, with the modification time given; `identity` is then its own.
    // On any failure nothing is left at `newPath`. `beforeNamed`, when given, is called with
    // the identity once the file is whole and, where the file system can make a file without
    // a name, before it has its name: so that a journal can name it before a kill could leave
    // it behind unnamed in any journal.
    using BeforeNamed = std::function<void(const FileIdentity&)>;
    virtual int WriteNewFile(const std::string& newPath, std::string_view content,
                             TimeValue seconds, std::int64_t nanoseconds, FileIdentity& identity,
                             const BeforeNamed& beforeNamed) = 0;

    // Puts the file at `from` in the place of the file at `path`, which it replaces. A kill
    // cannot undo that; only a power cut before FlushFolder can, and then `path` is still the
    // whole original.
    virtual int Replace(const std::string& from, const std::string& path) = 0;
    // Puts the names in the folder holding `path` on disk: once for many replacements, which
    // costs one flush where a flush after each would cost as much again as writing the files.
    virtual int FlushFolder(const std::string& path) = 0;

    virtual int Remove(const std::string& path) = 0;

    // Writes each patch's new bytes at its offset inside `path`, on disk, then gives the file
    // the modification time given; its size never changes.
    virtual int PatchInPlace(const std::string& path, const std::vector<BytePatch>& patches,
                             TimeValue seconds, std::int64_t nanoseconds) = 0;
};

} // namespace stampwright
