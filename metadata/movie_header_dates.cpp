/*
 * Plans, without writing anything, the byte patches that move a movie's recorded dates by offset
 * seconds. DateWalk reads the ISO box tree through the ReadAt callback, going into moov, trak and
 * mdia. In each mvhd, tkhd and mdhd it shifts the creation and modification counts, and in the
 * meta box directly under moov it shifts the creation date text. Each patch holds a position, the
 * old bytes and the new ones. Any damage ends the walk with a problem and an empty plan, and caps
 * on boxes, depth and key bytes bound the work a file can cause.
 */
#include "movie_header_dates.h"

#include "shifted_time_text.h"

#include <limits>
#include <optional>

namespace stampwright {
namespace {

// Counted over the whole walk, once for every box header NextBox parses, the children of meta and
// the items included.
constexpr std::size_t kMaxBoxes = 1000000;
constexpr int kMaxDepth = 8;
// Also caps the data boxes ItemText reads into memory; 1 << 20 is 1 MiB.
constexpr std::uint64_t kMaxKeysBytes = 1 << 20;
constexpr std::string_view kCreationKey = "com.apple.quicktime.creationdate";
constexpr std::uint32_t kUtf8Text = 1; // the data box's type for UTF-8 text

// Bytes 00 00 01 00 give 256; it is called only with four or eight bytes, so nothing is shifted
// out.
std::uint64_t BigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (const char byte : bytes)
        value = value << 8 | static_cast<unsigned char>(byte);
    return value;
}

// Fills from the last byte backwards, so 256 at width 4 gives 00 00 01 00; bytes above the width
// are dropped, which ShiftCount rules out beforehand.
std::string BigEndianBytes(std::uint64_t value, std::size_t width) {
    std::string bytes(width, '\0');
    for (std::size_t i = width; i-- > 0; value >>= 8)
        bytes[i] = static_cast<char>(value & 0xff);
    return bytes;
}

struct Box {
    std::string type;
    std::uint64_t body = 0; // where its content starts
    std::uint64_t end = 0;
};

class DateWalk {
public:
    DateWalk(const RecordedTimeWriter::ReadAt& read, std::int32_t offset)
        : m_read(read), m_offset(offset) {}

    // Visits the boxes in [begin, end) at `depth`; false once anything is wrong.
    bool Walk(std::uint64_t begin, std::uint64_t end, int depth);

    std::vector<BytePatch>& Patches() { return m_patches; }
    std::string& Problem() { return m_problem; }
    bool FoundMovie() const { return m_foundMovie; }

private:
    bool Fail(std::string problem) {
        m_problem = std::move(problem);
        return false;
    }
    bool Read(std::uint64_t at, std::uint64_t length, std::string& bytes) {
        if (m_read(at, static_cast<std::size_t>(length), bytes))
            return true;
        return Fail("it ends inside a box at byte " + std::to_string(at));
    }
    bool NextBox(std::uint64_t at, std::uint64_t end, Box& box);
    bool Visit(const Box& box, int depth);
    bool HeaderDates(const Box& box);
    bool ShiftCount(std::uint64_t at, std::size_t width);
    bool MetaBox(const Box& box);
    bool Keys(const Box& box);
    bool Items(const Box& box);
    bool ItemText(const Box& item);

    const RecordedTimeWriter::ReadAt& m_read;
    std::int32_t m_offset;
    std::vector<BytePatch> m_patches;
    std::string m_problem;
    std::size_t m_boxes = 0;
    bool m_foundMovie = false;
    // Keys are numbered from 1, so 0 can mean none; the keys box must come before ilst, since
    // MetaBox visits the children in order.
    std::uint64_t m_creationKey = 0; // its index in the keys box; 0: none
};

bool DateWalk::NextBox(std::uint64_t at, std::uint64_t end, Box& box) {
    if (++m_boxes > kMaxBoxes)
        return Fail("it holds more boxes than a movie does");
    std::string header;
    if (!Read(at, 8, header))
        return false;
    std::uint64_t size = BigEndian(std::string_view(header).substr(0, 4));
    box.type = header.substr(4, 4);
    std::uint64_t headerSize = 8;
    // A size of 1 means the real size is the 64-bit number after the type, which makes a 16-byte
    // header.
    if (size == 1) {
        std::string large;
        // Checks that there is room for the 16-byte header before reading, since the eight size
        // bytes would otherwise lie outside what holds the box.
        if (end - at < 16 || !Read(at + 8, 8, large))
            return Fail("its " + box.type + " box at byte " + std::to_string(at) + " is cut short");
        size = BigEndian(large);
        headerSize = 16;
    } else if (size == 0) {
        size = end - at; // up to the end of what holds it
    }
    // Every caller keeps at least eight bytes before end, so end - at does not wrap; a box of size
    // 4, or one running past what holds it, fails here.
    if (size < headerSize || size > end - at)
        return Fail("its " + box.type + " box at byte " + std::to_string(at) +
                    " does not fit in what holds it");
    box.body = at + headerSize;
    box.end = at + size;
    return true;
}

bool DateWalk::Walk(std::uint64_t begin, std::uint64_t end, int depth) {
    if (depth > kMaxDepth)
        return Fail("its boxes nest deeper than a movie's");
    for (std::uint64_t at = begin; end - at >= 8;) {
        Box box;
        if (!NextBox(at, end, box) || !Visit(box, depth))
            return false;
        at = box.end;
    }
    return true;
}

bool DateWalk::Visit(const Box& box, int depth) {
    // At the top level only moov is entered; the flag is set before its children are walked, but a
    // damaged moov still ends the walk as a failure.
    if (depth == 0)
        return box.type == "moov" ? (m_foundMovie = true, Walk(box.body, box.end, depth + 1))
                                  : true;
    // mvhd sits in moov at depth 1, tkhd in trak at depth 2 and mdhd in mdia at depth 3; other
    // boxes, such as minf or udta, are passed over.
    if (box.type == "trak" || box.type == "mdia")
        return Walk(box.body, box.end, depth + 1);
    if (box.type == "mvhd" || box.type == "tkhd" || box.type == "mdhd")
        return HeaderDates(box);
    // Only a meta box directly in moov is searched for the creation date key.
    if (box.type == "meta" && depth == 1)
        return MetaBox(box);
    return true;
}

// Version 0: 32-bit creation and modification times after the version and flags; version 1:
// 64-bit ones.
bool DateWalk::HeaderDates(const Box& box) {
    std::string version;
    if (box.end - box.body < 4 || !Read(box.body, 1, version))
        return Fail("its " + box.type + " box is too short");
    // The first body byte is the version; any value but 0 or 1 fails.
    const std::size_t width = version[0] == 0 ? 4 : version[0] == 1 ? 8 : 0;
    if (width == 0)
        return Fail("its " + box.type + " box has a version no movie writer uses");
    // Version 0 needs 12 body bytes and version 1 needs 20: four for the version and flags, then
    // both counts.
    if (box.end - box.body < 4 + 2 * width)
        return Fail("its " + box.type + " box is too short");
    return ShiftCount(box.body + 4, width) && ShiftCount(box.body + 4 + width, width);
}

bool DateWalk::ShiftCount(std::uint64_t at, std::size_t width) {
    std::string old;
    if (!Read(at, width, old))
        return false;
    const std::uint64_t count = BigEndian(old);
    // A zero count means the date is not known, and it is left as it is.
    if (count == 0)
        return true; // not known
    // For eight-byte fields the limit is the signed maximum, so the signed sum below cannot
    // overflow.
    const std::uint64_t limit = width == 4 ? std::numeric_limits<std::uint32_t>::max()
                                           : std::numeric_limits<std::int64_t>::max();
    // With an offset of 3600, a four-byte count above 4294963695 would pass the field's maximum;
    // with an offset of -3600, any count below 3600 would go below zero. Either fails.
    const bool fits = m_offset >= 0 ? count <= limit - static_cast<std::uint64_t>(m_offset)
                                    : count >= static_cast<std::uint64_t>(-std::int64_t{m_offset});
    // count > limit still matters for a negative offset, whose test above sets no upper bound, for
    // example an eight-byte count above the signed maximum.
    if (!fits || count > limit)
        return Fail("a header date moved by the time change would leave what its field holds");
    const auto moved = static_cast<std::uint64_t>(static_cast<std::int64_t>(count) + m_offset);
    m_patches.push_back({at, old, BigEndianBytes(moved, width)});
    return true;
}

// QuickTime's meta box holds its boxes at once; the ISO form has a version and flags first.
bool DateWalk::MetaBox(const Box& box) {
    std::string peek;
    if (box.end - box.body < 8 || !Read(box.body, 8, peek))
        return true;
    // When the fifth to eighth bytes read hdlr, the first child starts at once; otherwise four
    // bytes of version and flags come first. A meta body under eight bytes is passed over, not
    // failed.
    const std::uint64_t begin = peek.substr(4, 4) == "hdlr" ? box.body : box.body + 4;
    for (std::uint64_t at = begin; box.end - at >= 8;) {
        Box child;
        if (!NextBox(at, box.end, child))
            return false;
        if (child.type == "keys" && !Keys(child))
            return false;
        if (child.type == "ilst" && !Items(child))
            return false;
        at = child.end;
    }
    return true;
}

// Version and flags, the number of keys, then each key: its size, namespace and name.
bool DateWalk::Keys(const Box& box) {
    const std::uint64_t length = box.end - box.body;
    std::string bytes;
    // A keys box that is too short or over 1 MiB is passed over, so m_creationKey stays 0 and no
    // item is patched.
    if (length < 8 || length > kMaxKeysBytes || !Read(box.body, length, bytes))
        return true; // no keys this walk can use
    const std::string_view keys(bytes);
    const std::uint64_t count = BigEndian(keys.substr(4, 4));
    std::size_t at = 8;
    // Stops after count keys or when fewer than eight bytes remain; a malformed key ends the scan
    // but keeps any match found before it.
    for (std::uint64_t index = 1; index <= count && keys.size() - at >= 8; ++index) {
        const std::uint64_t size = BigEndian(keys.substr(at, 4));
        if (size < 8 || size > keys.size() - at)
            return true;
        // Only the mdta namespace with exactly this name matches, and a later match replaces an
        // earlier one.
        if (keys.substr(at + 4, 4) == "mdta" && keys.substr(at + 8, size - 8) == kCreationKey)
            m_creationKey = index;
        at += size;
    }
    return true;
}

// Each item is a box named by its key's index, holding a data box.
bool DateWalk::Items(const Box& box) {
    for (std::uint64_t at = box.body; box.end - at >= 8;) {
        Box item;
        if (!NextBox(at, box.end, item))
            return false;
        // The item's four type bytes are its key index, for example 00 00 00 03 for key 3.
        if (m_creationKey != 0 && BigEndian(item.type) == m_creationKey && !ItemText(item))
            return false;
        at = item.end;
    }
    return true;
}

// The data box: its type (UTF-8 text), a locale, then the text itself.
bool DateWalk::ItemText(const Box& item) {
    for (std::uint64_t at = item.body; item.end - at >= 8;) {
        Box data;
        if (!NextBox(at, item.end, data))
            return false;
        std::string bytes;
        const std::uint64_t length = data.end - data.body;
        // More than eight bytes means the type and locale plus at least one byte of text; an empty
        // text is passed over.
        const bool text = data.type == "data" && length > 8 && length <= kMaxKeysBytes;
        if (text && !Read(data.body, length, bytes))
            return false;
        // Data boxes of other types are passed over; the patch keeps the old text beside its
        // replacement, at data.body + 8.
        if (text && BigEndian(bytes.substr(0, 4)) == kUtf8Text) {
            const std::string old = bytes.substr(8);
            const std::optional<std::string> moved = ShiftedTimeText(old, m_offset);
            // Text that ShiftedTimeText cannot read as a date and time fails the whole walk rather
            // than being skipped.
            if (!moved)
                return Fail("its creation date \"" + old + "\" is no date and time");
            m_patches.push_back({data.body + 8, old, *moved});
        }
        at = data.end;
    }
    return true;
}

} // namespace

std::vector<BytePatch> PlanMovieDatePatches(const RecordedTimeWriter::ReadAt& read,
                                            std::uint64_t size, std::int32_t offset,
                                            std::string& problem) {
    DateWalk walk(read, offset);
    if (!walk.Walk(0, size, 0)) {
        problem = "its structure is damaged: " + walk.Problem();
        return {};
    }
    // A moov whose header dates are all zero and which has no creation date text gives no patches,
    // and so reports no date.
    if (!walk.FoundMovie() || walk.Patches().empty()) {
        problem = walk.FoundMovie() ? "its headers record no date" : "it has no movie header";
        return {};
    }
    return std::move(walk.Patches());
}

} // namespace stampwright
