#include "recorded_time_writing.h"

#include "movie_header_dates.h"
#include "photo_time_writing.h"
#include "photo_times.h"

#include <algorithm>
#include <cstdint>

namespace stampwright {
namespace {

// The brands of QuickTime and MP4 movies, whose headers hold the dates this program patches.
constexpr std::string_view kMovieBrands[] = {"qt  ", "isom", "iso2", "iso4", "iso5", "iso6",
                                             "mp41", "mp42", "avc1", "M4V ", "M4VP", "3gp4",
                                             "3gp5", "3gp6", "3g2a", "MSNV", "XAVC", "f4v "};
// Boxes a QuickTime movie without a file type box may start with.
constexpr std::string_view kQuickTimeFirstBoxes[] = {"moov", "mdat", "wide", "free", "skip"};

template <std::size_t N> bool OneOf(std::string_view text, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

} // namespace

MetadataWriter::MetadataWriter() {
    SetUpPhotoReading();
}

WriteWay MetadataWriter::WayOf(std::string_view head, std::string& why) {
    if (head.starts_with("\xFF\xD8\xFF"))
        return WriteWay::WholePhoto;
    const std::string_view firstBox = head.size() >= 8 ? head.substr(4, 4) : "";
    if (firstBox == "ftyp" && head.size() >= 12) {
        const std::string_view brand = head.substr(8, 4);
        if (OneOf(brand, kMovieBrands))
            return WriteWay::MovieHeaders;
        why = "a file of brand \"" + std::string(brand) +
              "\", such as HEIF photos and CR3 raws, whose writing is not shown to lose nothing";
        return WriteWay::None;
    }
    if (OneOf(firstBox, kQuickTimeFirstBoxes))
        return WriteWay::MovieHeaders;
    if (head.starts_with("II*") || head.starts_with("MM\0*") || head.starts_with("IIRO") ||
        head.starts_with("IIU"))
        why = "a raw or TIFF photo, which is not written yet";
    else
        why = "a format whose recorded times this program does not write";
    return WriteWay::None;
}

std::string MetadataWriter::ShiftPhoto(std::string_view original, std::int32_t offset,
                                       std::string& problem) {
    return ShiftPhotoTimes(original, offset, problem);
}

std::vector<BytePatch> MetadataWriter::PlanMovie(const ReadAt& read, std::uint64_t size,
                                                 std::int32_t offset, std::string& problem) {
    return PlanMovieDatePatches(read, size, offset, problem);
}

} // namespace stampwright
