#include "photo_camera.h"

#include <exiv2/exiv2.hpp>

namespace stampwright {
namespace {

std::string TagText(const Exiv2::ExifData& data, Exiv2::ExifData::const_iterator found) {
    return found == data.end() ? std::string() : found->toString();
}

// exiv2 before 0.28 looks for the serial number only in the older tags and the makers' notes.
std::string SerialNumber(const Exiv2::ExifData& data) {
    std::string serial = TagText(data, data.findKey(Exiv2::ExifKey("Exif.Photo.BodySerialNumber")));
    if (serial.find_first_not_of(std::string(" \0", 2)) == std::string::npos)
        serial = TagText(data, Exiv2::serialNumber(data));
    return serial;
}

} // namespace

CameraIdentity ReadPhotoCamera(const std::string& path) {
    try {
        // A unique pointer in exiv2 0.28, an auto pointer before it.
        const auto image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr)
            return {};
        image->readMetadata();
        const Exiv2::ExifData& data = image->exifData();
        return RecordedIdentity(TagText(data, Exiv2::make(data)), TagText(data, Exiv2::model(data)),
                                SerialNumber(data));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace stampwright
