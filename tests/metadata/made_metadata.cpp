/*
 * These helpers build test files: they write EXIF tags, XMP tags and thumbnails into photos
 * through exiv2, read all the tags back, and assemble QuickTime and MP4 movies as byte strings in
 * memory. Each movie is a chain of atoms made by Atom, which puts a big-endian size in front of
 * the type and the body. The movie builders put an ftyp atom before a moov atom that holds the
 * mvhd header, followed by either Apple's keyed metadata or user data texts. GpsPhoto composes its
 * times with Fields and writes them through WriteExifTags.
 */
#include "made_metadata.h"

#include "file_fixture.h"

#include <cstdint>
#include <ctime>
#include <exiv2/exiv2.hpp>
#include <filesystem>

namespace stampwright::testing {
namespace {

// Seconds from 1904-01-01, where QuickTime counts from, to 1970-01-01.
constexpr std::uint32_t kQuickTimeEpoch = 2082844800u;

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04, because index 0 shifts by
// 24.
std::string BigEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int index = 0; index < 4; ++index)
        bytes[static_cast<std::size_t>(index)] = static_cast<char>(value >> (24 - 8 * index));
    return bytes;
}

// The size counts the 8-byte header as well, so a body of 4 bytes gives a size of 12.
std::string Atom(const std::string& type, const std::string& body) {
    return BigEndian32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}

std::string MovieHeader(std::uint32_t created) {
    const char unityMatrix[36] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0, 1,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0};
    return Atom("mvhd", std::string(4, '\0') + BigEndian32(created) + BigEndian32(created) +
                            BigEndian32(1000) + BigEndian32(5000) + BigEndian32(0x00010000) +
                            std::string("\x01\x00", 2) + std::string(10, '\0') +
                            std::string(unityMatrix, sizeof unityMatrix) + std::string(24, '\0') +
                            BigEndian32(2));
}

// Apple's keyed metadata: each key named in "keys", its value as UTF-8 text in "ilst".
std::string KeyedMetadata(const MovieKeys& keys) {
    // Each key entry is its own size (8 plus the key's length), the namespace and the key, and the
    // item for the key at position index is named by the number index + 1. With no keys, the count
    // is 0 and both lists are empty.
    const std::string handler = Atom("hdlr", std::string(8, '\0') + "mdta" + std::string(13, '\0'));
    std::string names;
    std::string items;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const auto& [key, value] = keys[index];
        names += BigEndian32(static_cast<std::uint32_t>(8 + key.size())) + "mdta" + key;
        const std::string utf8Text = BigEndian32(1) + BigEndian32(0) + value;
        items += Atom(BigEndian32(static_cast<std::uint32_t>(index + 1)), Atom("data", utf8Text));
    }
    const std::string count = BigEndian32(static_cast<std::uint32_t>(keys.size()));
    return Atom("meta",
                handler + Atom("keys", std::string(4, '\0') + count + names) + Atom("ilst", items));
}

// A QuickTime user data text: its length, the language code for English, the text.
std::string UserDataText(const std::string& type, const std::string& text) {
    // Only the low two bytes of the big-endian length are kept, so "SM-G991B" gives 00 08.
    const std::string length = BigEndian32(static_cast<std::uint32_t>(text.size())).substr(2);
    return Atom(type, length + "\x15\xc7" + text);
}

} // namespace

std::string EmptyJpeg() {
    return "\xFF\xD8\xFF\xD9";
}

void WriteExifTags(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& tags) {
    const auto image = Exiv2::ImageFactory::open(path);
    // Existing metadata is read first, so tags already in the file are written back along with the
    // new ones.
    image->readMetadata();
    Exiv2::ExifData& data = image->exifData();
    // Assigning through the key creates the tag or replaces its value.
    for (const auto& [key, value] : tags)
        data[key] = value;
    image->writeMetadata();
}

void WriteXmpTags(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& tags) {
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::XmpData& data = image->xmpData();
    for (const auto& [key, value] : tags)
        data[key] = value;
    image->writeMetadata();
}

void WriteThumbnail(const std::string& path, const std::string& jpeg) {
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifThumb thumbnail(image->exifData());
    const auto* bytes = reinterpret_cast<const Exiv2::byte*>(jpeg.data());
#if EXIV2_TEST_VERSION(0, 28, 0)
    thumbnail.setJpegThumbnail(bytes, jpeg.size());
#else
    thumbnail.setJpegThumbnail(bytes, static_cast<long>(jpeg.size()));
#endif
    image->writeMetadata();
}

std::map<std::string, std::string> ReadTags(const std::string& path) {
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    std::map<std::string, std::string> tags;
    // The key of each datum begins with its family, so EXIF, XMP and IPTC tags land under separate
    // keys in one map.
    for (const auto& datum : image->exifData())
        tags[datum.key()] = datum.toString();
    for (const auto& datum : image->xmpData())
        tags[datum.key()] = datum.toString();
    for (const auto& datum : image->iptcData())
        tags[datum.key()] = datum.toString();
    return tags;
}

std::string PhoneMovie(const std::string& creationDate, TimeValue headerUtc) {
    return KeyedMovie({{"com.apple.quicktime.creationdate", creationDate}}, headerUtc);
}

std::string KeyedMovie(const MovieKeys& keys, TimeValue headerUtc) {
    // The header counts seconds from the QuickTime epoch: 1717250400 + 2082844800 = 3800095200,
    // which still fits in 32 bits.
    const auto created = static_cast<std::uint32_t>(headerUtc + kQuickTimeEpoch);
    return Atom("ftyp", std::string("qt  ") + BigEndian32(0) + "qt  ") +
           Atom("moov", MovieHeader(created) + KeyedMetadata(keys));
}

std::string CameraMovie(const std::string& maker, const std::string& model, TimeValue headerUtc) {
    const auto created = static_cast<std::uint32_t>(headerUtc + kQuickTimeEpoch);
    // The user data holds the maker text and then the model text, with no keyed metadata.
    return Atom("ftyp", std::string("mp42") + BigEndian32(0) + "mp42isom") +
           Atom("moov", MovieHeader(created) + Atom("udta", UserDataText("\xa9mak", maker) +
                                                                UserDataText("\xa9mod", model)));
}

std::string Fields(TimeValue instant, const char* format) {
    const auto time = static_cast<std::time_t>(instant);
    std::tm fields{};
    // gmtime_r breaks the instant down in UTC, whatever the process's zone is, so Fields(0,
    // "%Y:%m:%d") gives "1970:01:01".
    gmtime_r(&time, &fields);
    char text[32];
    std::strftime(text, sizeof text, format, &fields);
    return text;
}

void GpsPhoto(const std::string& path, TimeValue shot, TimeValue zone, TimeValue clockError,
              const std::string& writtenZone) {
    if (!std::filesystem::exists(path))
        WriteFile(path, EmptyJpeg(), shot);
    // The camera's clock is the true instant plus the zone plus the clock's error, while the GPS
    // tags carry the true instant in UTC. For example, shot at 13:28:02, zone 7200 and clockError
    // 60 give a DateTimeOriginal of 15:29:02 and a GPSTimeStamp of "13/1 28/1 02/1".
    std::vector<std::pair<std::string, std::string>> tags = {
        {"Exif.Photo.DateTimeOriginal", Fields(shot + zone + clockError, "%Y:%m:%d %H:%M:%S")},
        {"Exif.GPSInfo.GPSDateStamp", Fields(shot, "%Y:%m:%d")},
        {"Exif.GPSInfo.GPSTimeStamp", Fields(shot, "%H/1 %M/1 %S/1")}};
    if (!writtenZone.empty())
        tags.emplace_back("Exif.Photo.OffsetTimeOriginal", writtenZone);
    WriteExifTags(path, tags);
}

} // namespace stampwright::testing
