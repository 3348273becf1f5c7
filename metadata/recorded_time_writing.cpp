#include "recorded_time_writing.h"

#include "movie_header_dates.h"
#include "photo_time_writing.h"
#include "photo_times.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace stampwright {
namespace {

using namespace std::string_view_literals;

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
    // TIFF and the raws built on it (CR2, NEF, ARW, ORF, PEF, DNG...) are written in place
    // by exiv2 and checked to differ only in their times' texts.
    if (head.starts_with("II*\0"sv) || head.starts_with("MM\0*"sv) || head.starts_with("IIRO"))
        return WriteWay::WholePhoto;
    if (head.starts_with("IIU\0"sv))
        why = "an RW2 raw, which exiv2 does not write";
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
