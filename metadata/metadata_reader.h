#pragma once

#include "camera_identity.h"
#include "photo_orientation.h"
#include "recorded_time.h"
#include "true_time.h"

#include <optional>

namespace stampwright {

// The shooting time recorded inside photos (through exiv2) and movies (through MediaInfoLib).
// Movies go to MediaInfoLib by their extension, or by their file type box when exiv2 finds no
// photo in them; everything else goes to exiv2. A damaged or hostile file gives nothing.
class MetadataReader : public RecordedTimeReader {
public:
    MetadataReader();
    std::optional<RecordedTime> Read(const std::string& path) override;
};

// What photos' GPS time and phones' movies say about their camera's clock against true time,
// the files sent to each library as MetadataReader sends them. A damaged or hostile file
// gives nothing.
class MetadataTrueTimeReader : public TrueTimeReader {
public:
    MetadataTrueTimeReader();
    std::optional<TrueTimeReading> Read(const std::string& path) override;
};

// The camera each photo (through exiv2) and movie (through MediaInfoLib) names, the files sent
// to each library as MetadataReader sends them. A damaged or hostile file names none.
class MetadataCameraReader : public CameraIdentityReader {
public:
    MetadataCameraReader();
    CameraIdentity Read(const std::string& path) override;
};

// The orientation photos record, through exiv2; files are sent as MetadataReader sends them,
// movies left out. A damaged or hostile file gives nothing.
class MetadataOrientationReader : public OrientationReader {
public:
    MetadataOrientationReader();
    std::optional<int> Orientation(const std::string& path) override;
};

} // namespace stampwright
