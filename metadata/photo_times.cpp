#include "photo_times.h"

#include <exiv2/exiv2.hpp>

namespace stampwright {
namespace {

std::optional<RecordedTime> FirstTime(const Exiv2::ExifData& data, const char* key) {
    const auto found = data.findKey(Exiv2::ExifKey(key));
    if (found == data.end())
        return std::nullopt;
    return ParseRecordedTime(found->toString());
}

std::optional<RecordedTime> FirstTime(const Exiv2::XmpData& data, const char* key) {
    const auto found = data.findKey(Exiv2::XmpKey(key));
    if (found == data.end())
        return std::nullopt;
    return ParseRecordedTime(found->toString());
}

} // namespace

void SetUpPhotoReading() {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // exiv2 0.28 reads HEIC and CR3 whenever it was built to; 0.27 has to be asked.
#if !EXIV2_TEST_VERSION(0, 28, 0)
    Exiv2::enableBMFF(true);
#endif
    Exiv2::XmpParser::initialize();
}

std::optional<RecordedTime> ReadPhotoTime(const std::string& path) {
    try {
        // A unique pointer in exiv2 0.28, an auto pointer before it.
        const auto image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        return ShotTimeOf(*image);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<RecordedTime> ShotTimeOf(Exiv2::Image& image) {
    std::optional<RecordedTime> time = FirstTime(image.exifData(), "Exif.Photo.DateTimeOriginal");
    for (const char* key :
         {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate"}) {
        if (!time)
            time = FirstTime(image.xmpData(), key);
    }
    if (time)
        time->utc = false; // a camera's wall clock, whatever zone the tag names
    return time;
}

} // namespace stampwright
