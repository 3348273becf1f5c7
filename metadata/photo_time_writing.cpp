#include "photo_time_writing.h"

#include "shifted_time_text.h"

#include <exiv2/exiv2.hpp>
#include <map>
#include <optional>

namespace stampwright {
namespace {

constexpr const char* kExifTimes[] = {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized",
                                      "Exif.Image.DateTime"};
constexpr const char* kXmpTimes[] = {"Xmp.exif.DateTimeOriginal", "Xmp.xmp.CreateDate",
                                     "Xmp.xmp.ModifyDate", "Xmp.photoshop.DateCreated"};

// Tags that say where other data lies; a rewrite may move that data, and what they point to
// is compared instead (the thumbnail) or follows from the rest.
constexpr std::string_view kPlaceTags[] = {"ExifTag", "GPSTag", "InteroperabilityTag",
                                           "JPEGInterchangeFormat", "Offset"};

// The texts of every tag, by key; a key that appears twice keeps each value.
using Tags = std::multimap<std::string, std::string>;

// A unique pointer in exiv2 0.28, an auto pointer before it.
auto OpenInMemory(std::string_view bytes) {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                     bytes.size());
}

template <class Data> void AddTags(const Data& data, Tags& tags) {
    for (const auto& datum : data) {
        const std::string name = datum.tagName();
        bool place = false;
        for (const std::string_view tag : kPlaceTags)
            place = place || name == tag;
        if (!place)
            tags.emplace(datum.key(), datum.toString());
    }
}

std::string Thumbnail(const Exiv2::ExifData& exif) {
    const Exiv2::DataBuf buffer = Exiv2::ExifThumbC(exif).copy();
#if EXIV2_TEST_VERSION(0, 28, 0)
    return std::string(reinterpret_cast<const char*>(buffer.c_data()), buffer.size());
#else
    return std::string(reinterpret_cast<const char*>(buffer.pData_),
                       static_cast<std::size_t>(buffer.size_));
#endif
}

Tags TagsOf(Exiv2::Image& image) {
    Tags tags;
    AddTags(image.exifData(), tags);
    AddTags(image.xmpData(), tags);
    AddTags(image.iptcData(), tags);
    tags.emplace("thumbnail", Thumbnail(image.exifData()));
    tags.emplace("comment", image.comment());
    return tags;
}

// The moved text of `key`'s time, if the photo records it; false, with `problem`, when its
// text holds no whole date and time to move.
template <class Data, class Key>
bool Moved(Data& data, const char* key, std::int32_t offset, std::string& old,
           std::optional<std::string>& moved, std::string& problem) {
    const auto found = data.findKey(Key(key));
    if (found == data.end())
        return true;
    old = found->toString();
    moved = ShiftedTimeText(old, offset);
    if (!moved)
        problem = std::string(key) + " holds \"" + old + "\", no whole date and time to move";
    return moved.has_value();
}

void Expect(Tags& expected, const char* key, const std::string& value) {
    const auto range = expected.equal_range(key);
    expected.erase(range.first, range.second);
    expected.emplace(key, value);
}

bool MoveExif(Exiv2::ExifData& exif, std::int32_t offset, Tags& expected, std::string& problem) {
    for (const char* key : kExifTimes) {
        std::string old;
        std::optional<std::string> moved;
        if (!Moved<Exiv2::ExifData, Exiv2::ExifKey>(exif, key, offset, old, moved, problem))
            return false;
        if (moved) {
            exif[key].setValue(*moved);
            Expect(expected, key, exif[key].toString());
        }
    }
    return true;
}

// XMP is moved in its packet's own text, as an attribute value or an element's content, so
// that the packet keeps its layout, padding and toolkit name; a serialisation by exiv2 would
// rewrite all three. The check afterwards finds any other property that held the same text.
void ReplaceValue(std::string& packet, const std::string& old, const std::string& moved) {
    for (const auto& [before, after] : {std::pair{'"', '"'}, std::pair{'>', '<'}}) {
        const std::string from = before + old + after;
        for (std::size_t at = packet.find(from); at != std::string::npos;
             at = packet.find(from, at + from.size()))
            packet.replace(at + 1, old.size(), moved);
    }
}

bool MoveXmp(Exiv2::Image& image, std::int32_t offset, Tags& expected, std::string& problem) {
    image.writeXmpFromPacket(true); // else xmpPacket() serialises the parsed XMP anew
    std::string packet = image.xmpPacket();
    for (const char* key : kXmpTimes) {
        std::string old;
        std::optional<std::string> moved;
        if (!Moved<Exiv2::XmpData, Exiv2::XmpKey>(image.xmpData(), key, offset, old, moved,
                                                  problem))
            return false;
        if (moved) {
            ReplaceValue(packet, old, *moved);
            Expect(expected, key, *moved);
        }
    }
    image.setXmpPacket(packet);
    return true;
}

// Where the compressed picture starts: the start-of-scan segment after the markers before it.
std::size_t ScanStart(std::string_view jpeg) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xff) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xda || marker == 0xd9)
            return at;
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        at += 2 + (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2])) << 8 |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    return std::string_view::npos;
}

std::string Contents(Exiv2::BasicIo& io) {
    io.seek(0, Exiv2::BasicIo::beg);
    std::string bytes(io.size(), '\0');
    const auto read = io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), bytes.size());
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

// Empty when `shifted` holds the expected tags and the same picture as `original`.
std::string Check(std::string_view original, const std::string& shifted, const Tags& expected) {
    const auto image = OpenInMemory(shifted);
    if (image.get() == nullptr)
        return "exiv2 cannot read the rewritten photo again";
    image->readMetadata();
    if (TagsOf(*image) != expected)
        return "rewriting would change more than its recorded times";
    const std::size_t oldScan = ScanStart(original);
    const std::size_t newScan = ScanStart(shifted);
    if (oldScan == std::string_view::npos || newScan == std::string_view::npos ||
        original.substr(oldScan) != std::string_view(shifted).substr(newScan))
        return "rewriting would change its picture data";
    return {};
}

std::string Shift(std::string_view original, std::int32_t offset, std::string& problem) {
    const auto image = OpenInMemory(original);
    if (image.get() == nullptr || image->imageType() != Exiv2::ImageType::jpeg) {
        problem = "exiv2 does not read it as a JPEG photo";
        return {};
    }
    image->readMetadata();
    Tags expected = TagsOf(*image);
    const Tags before = expected;
    if (!MoveExif(image->exifData(), offset, expected, problem) ||
        !MoveXmp(*image, offset, expected, problem))
        return {};
    if (offset != 0 && expected == before) {
        problem = "it records no date and time to move";
        return {};
    }
    image->writeMetadata();
    std::string shifted = Contents(image->io());
    problem = Check(original, shifted, expected);
    return problem.empty() ? shifted : std::string();
}

} // namespace

std::string ShiftPhotoTimes(std::string_view original, std::int32_t offset, std::string& problem) {
    try {
        return Shift(original, offset, problem);
    } catch (const std::exception& error) {
        problem = std::string("exiv2 could not rewrite it: ") + error.what();
        return {};
    }
}

} // namespace stampwright
