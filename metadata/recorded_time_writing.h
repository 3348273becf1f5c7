#pragma once

#include "recorded_time_writer.h"

#include <cstdint>

namespace stampwright {

// Writes recorded times over exiv2 (JPEG photos) and by patching movie headers (QuickTime and
// MP4). Formats not shown to be written without loss (HEIF, raw photos, other movies) are
// named and left alone.
class MetadataWriter : public RecordedTimeWriter {
public:
    MetadataWriter();

    WriteWay WayOf(std::string_view head, std::string& why) override;
    std::string ShiftPhoto(std::string_view original, std::int32_t offset,
                           std::string& problem) override;
    std::vector<BytePatch> PlanMovie(const ReadAt& read, std::uint64_t size, std::int32_t offset,
                                     std::string& problem) override;
};

} // namespace stampwright
