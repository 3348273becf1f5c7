#pragma once

#include "recorded_time.h"

namespace stampwright {

// The shooting time recorded inside photos (through exiv2) and movies (through MediaInfoLib).
// Movies go to MediaInfoLib by their extension, or by their file type box when exiv2 finds no
// photo in them; everything else goes to exiv2. A damaged or hostile file gives nothing.
class MetadataReader : public RecordedTimeReader {
public:
    MetadataReader();
    std::optional<RecordedTime> Read(const std::string& path) override;
};

} // namespace stampwright
