#pragma once

#include "time_stamp.h"

#include <cstdint>
#include <string>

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
};

} // namespace stampwright
