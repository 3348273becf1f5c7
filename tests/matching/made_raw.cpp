/*
 * Builds a small little-endian TIFF in memory: a header pointing at a first IFD that describes an
 * 8 by 8, 8-bit raw strip, optionally chained to a second IFD that locates a JPEG by offset and
 * length. Every offset is computed before writing from the fixed IFD sizes, so the header, IFDs,
 * raw strip and preview must be appended in exactly that order.
 */
#include "made_raw.h"

#include <cstdint>
#include <vector>

namespace stampwright::testing {
namespace {

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
// Each entry is a tag, a type, a count and a value: 2 + 2 + 4 + 4 bytes.
constexpr std::uint32_t kIfdEntryBytes = 12;
constexpr std::uint32_t kRawSide = 8;

struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t value;
};

void Append16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Append32(std::string& out, std::uint32_t value) {
    Append16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Append16(out, static_cast<std::uint16_t>(value >> 16));
}

// Entry count, the entries, then the next IFD's offset: 10 entries take 2 + 120 + 4 = 126 bytes.
std::uint32_t IfdBytes(std::size_t entries) {
    return static_cast<std::uint32_t>(2 + entries * kIfdEntryBytes + 4);
}

// Every entry has a count of 1, so its value fits inline and no entry needs data outside the IFD.
void AppendIfd(std::string& out, const std::vector<IfdEntry>& entries, std::uint32_t next) {
    Append16(out, static_cast<std::uint16_t>(entries.size()));
    for (const IfdEntry& entry : entries) {
        Append16(out, entry.tag);
        Append16(out, entry.type);
        Append32(out, 1);
        Append32(out, entry.value); // a short is stored in the value's first two bytes
    }
    Append32(out, next);
}

} // namespace

std::string RawPhoto(const std::optional<std::string>& preview) {
    constexpr std::uint32_t kFirstIfd = 8;
    constexpr std::size_t kRawEntries = 10;
    constexpr std::size_t kPreviewEntries = 3;
    // With a preview, the second IFD starts at 8 + 126 = 134. The raw data then starts at 134 + 42
    // = 176, and the preview at 176 + 64 = 240. Without a preview, the raw data starts at 134.
    const std::uint32_t secondIfd = kFirstIfd + IfdBytes(kRawEntries);
    const std::uint32_t rawData = secondIfd + (preview ? IfdBytes(kPreviewEntries) : 0);
    const std::uint32_t previewData = rawData + kRawSide * kRawSide;
    std::string raw = "II";
    Append16(raw, 42);
    Append32(raw, kFirstIfd);
    AppendIfd(raw,
              {{0x00FE, kLong, 0},
               {0x0100, kShort, kRawSide},
               {0x0101, kShort, kRawSide},
               {0x0102, kShort, 8},
               {0x0103, kShort, 1},
               {0x0106, kShort, 1},
               {0x0111, kLong, rawData},
               {0x0115, kShort, 1},
               {0x0116, kShort, kRawSide},
               {0x0117, kLong, kRawSide * kRawSide}},
              preview ? secondIfd : 0);
    if (preview) {
        AppendIfd(raw,
                  {{0x0103, kShort, 6},
                   {0x0201, kLong, previewData},
                   {0x0202, kLong, static_cast<std::uint32_t>(preview->size())}},
                  0);
    }
    // The strip that the first IFD's strip offset and byte count (64) point to; the preview
    // follows it directly.
    raw.append(kRawSide * kRawSide, '\x40');
    return preview ? raw + *preview : raw;
}

} // namespace stampwright::testing
