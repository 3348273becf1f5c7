#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// Bytes of a file replaced by others: at `offset`, `oldBytes` became `newBytes`. A photo
// rewritten whole is one such change (what lies between the bytes both versions start and
// end with); a movie's header dates are several, each the same length as before.
struct BytePatch {
    std::uint64_t offset = 0;
    std::string oldBytes;
    std::string newBytes;

    bool operator==(const BytePatch&) const = default;
};

// How a file's recorded shooting times can be corrected.
enum class WriteWay {
    WholePhoto,   // a new copy with its metadata rewritten, which replaces the file
    MovieHeaders, // fixed-size fields patched in place
    None,         // not at all; `why` says so
};

// Writes the shooting times files record, moved by a time change, over the metadata
// libraries outside the engine, so that nothing here depends on them. Every time is moved
// by the same number of seconds; nothing else of a file may change.
class RecordedTimeWriter {
public:
    // Reads `length` bytes at `offset`; false when the file ends before or cannot be read.
    using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, std::string&)>;

    virtual ~RecordedTimeWriter() = default;

    // Which way a file whose first bytes are `head` (at least 64 unless it is shorter) is
    // written.
    virtual WriteWay WayOf(std::string_view head, std::string& why) = 0;

    // The whole photo `original` with its recorded times moved, checked against the original
    // (each moved time exactly `offset` later, every other piece of metadata and the image
    // data as they were); empty, with `problem` saying why, when that cannot be had. For a
    // JPEG, its head alone (up to and including its start-of-scan segment) may be given: the
    // answer is then the rewritten head, which the rest of the photo follows unchanged.
    virtual std::string ShiftPhoto(std::string_view original, std::int32_t offset,
                                   std::string& problem) = 0;

    // The patches that move a movie's header dates, found through `read` in a file of `size`
    // bytes; none, with `problem` saying why, when the movie cannot be written.
    virtual std::vector<BytePatch> PlanMovie(const ReadAt& read, std::uint64_t size,
                                             std::int32_t offset, std::string& problem) = 0;
};

} // namespace stampwright
