#include "photo_time_writing.h"

#include "shifted_time_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {
namespace {

constexpr const char* kExifTimes[] = {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized",
                                      "Exif.Image.DateTime"};
constexpr const char* kXmpTimes[] = {"Xmp.exif.DateTimeOriginal", "Xmp.xmp.CreateDate",
                                     "Xmp.xmp.ModifyDate", "Xmp.photoshop.DateCreated"};

// Tags that say where other data lies, or hold it whole; a rewrite may move that data, and
// what they point to is compared instead (the thumbnail, the XMP a TIFF keeps in a tag) or
// follows from the rest.
constexpr std::string_view kPlaceTags[] = {
    "ExifTag", "GPSTag", "InteroperabilityTag", "JPEGInterchangeFormat", "Offset", "XMLPacket"};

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

// What a rewrite is expected to hold, and the old texts it may change to get there.
struct Plan {
    Tags expected;
    std::vector<std::string> oldTexts;
};

bool MoveExif(Exiv2::ExifData& exif, std::int32_t offset, Plan& plan, std::string& problem) {
    for (const char* key : kExifTimes) {
        std::string old;
        std::optional<std::string> moved;
        if (!Moved<Exiv2::ExifData, Exiv2::ExifKey>(exif, key, offset, old, moved, problem))
            return false;
        if (moved) {
            exif[key].setValue(*moved);
            Expect(plan.expected, key, exif[key].toString());
            plan.oldTexts.push_back(old);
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

// The photo's XMP packet (empty where it has none) with its times moved; nothing when a
// time it holds cannot be moved.
std::optional<std::string> MovedXmp(Exiv2::Image& image, std::string packet, std::int32_t offset,
                                    Plan& plan, std::string& problem) {
    for (const char* key : kXmpTimes) {
        std::string old;
        std::optional<std::string> moved;
        if (!Moved<Exiv2::XmpData, Exiv2::XmpKey>(image.xmpData(), key, offset, old, moved,
                                                  problem))
            return std::nullopt;
        if (moved) {
            ReplaceValue(packet, old, *moved);
            Expect(plan.expected, key, *moved);
            plan.oldTexts.push_back(old);
        }
    }
    return packet;
}

// The XMP packet as the file holds it: a TIFF keeps it in a tag of its own, which exiv2 0.27
// parses without keeping the text.
std::string PacketOf(Exiv2::Image& image) {
    image.writeXmpFromPacket(true); // else xmpPacket() serialises the parsed XMP anew
    if (!image.xmpPacket().empty())
        return image.xmpPacket();
    const auto found = image.exifData().findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
    if (found == image.exifData().end())
        return {};
    std::string bytes(static_cast<std::size_t>(found->value().size()), '\0');
    found->value().copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
    return bytes;
}

// exiv2 writes a TIFF's XMP anew, moving everything after it, as soon as the packet changes;
// so the moved packet, of the same length, is put where the old one lies in the written file.
bool PutPacketInPlace(std::string& file, const std::string& old, const std::string& moved) {
    if (old == moved)
        return true;
    const std::size_t at = file.find(old);
    if (old.empty() || old.size() != moved.size() || at == std::string::npos ||
        file.find(old, at + 1) != std::string::npos)
        return false;
    file.replace(at, old.size(), moved);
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

// A JPEG's metadata segments are written anew, so the compressed picture after them is
// compared: it must be the same bytes.
bool SameJpegPicture(std::string_view original, std::string_view shifted) {
    const std::size_t oldScan = ScanStart(original);
    const std::size_t newScan = ScanStart(shifted);
    return oldScan != std::string_view::npos && newScan != std::string_view::npos &&
           original.substr(oldScan) == shifted.substr(newScan);
}

// A TIFF-based photo's times are changed where they lie, since the texts keep their length:
// every byte that differs must lie inside one of the old texts. Nothing else of the file,
// its raw picture data, maker notes and previews above all, may have moved.
bool OnlyTimeTextsDiffer(std::string_view original, std::string_view shifted,
                         const std::vector<std::string>& oldTexts) {
    if (original.size() != shifted.size())
        return false;
    std::vector<bool> inOldText(original.size(), false);
    for (const std::string& text : oldTexts) {
        for (std::size_t at = original.find(text); at != std::string_view::npos;
             at = original.find(text, at + 1))
            std::fill_n(inOldText.begin() + static_cast<std::ptrdiff_t>(at), text.size(), true);
    }
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (original[i] != shifted[i] && !inOldText[i])
            return false;
    }
    return true;
}

bool IsJpeg(const Exiv2::Image& image) {
    return image.imageType() == Exiv2::ImageType::jpeg;
}

// TIFF and the raw formats built on it that exiv2 writes in place (NEF, ARW, PEF, DNG and
// the like open as TIFF).
bool IsTiffBased(const Exiv2::Image& image) {
    const auto type = image.imageType();
    return type == Exiv2::ImageType::tiff || type == Exiv2::ImageType::cr2 ||
           type == Exiv2::ImageType::orf;
}

// Empty when `shifted` holds the expected tags and the same picture as `original`.
std::string Check(const Exiv2::Image& read, std::string_view original, const std::string& shifted,
                  const Plan& plan) {
    const auto image = OpenInMemory(shifted);
    if (image.get() == nullptr)
        return "exiv2 cannot read the rewritten photo again";
    image->readMetadata();
    if (TagsOf(*image) != plan.expected)
        return "rewriting would change more than its recorded times";
    const bool samePicture = IsJpeg(read) ? SameJpegPicture(original, shifted)
                                          : OnlyTimeTextsDiffer(original, shifted, plan.oldTexts);
    return samePicture ? std::string() : "rewriting would change its picture data";
}

std::string Shift(std::string_view original, std::int32_t offset, std::string& problem) {
    const auto image = OpenInMemory(original);
    if (image.get() == nullptr || !(IsJpeg(*image) || IsTiffBased(*image))) {
        problem = "exiv2 does not read it as a JPEG or TIFF-based photo that it writes";
        return {};
    }
    image->readMetadata();
    Plan plan{TagsOf(*image), {}};
    const Tags before = plan.expected;
    if (!MoveExif(image->exifData(), offset, plan, problem))
        return {};
    const std::string oldPacket = PacketOf(*image);
    const std::optional<std::string> packet = MovedXmp(*image, oldPacket, offset, plan, problem);
    if (!packet)
        return {};
    if (offset != 0 && plan.expected == before) {
        problem = "it records no date and time to move";
        return {};
    }
    if (IsJpeg(*image))
        image->setXmpPacket(*packet);
    image->writeMetadata();
    std::string shifted = Contents(image->io());
    if (!IsJpeg(*image) && !PutPacketInPlace(shifted, oldPacket, *packet)) {
        problem = "its XMP packet is not where exiv2 wrote it";
        return {};
    }
    problem = Check(*image, original, shifted, plan);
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
