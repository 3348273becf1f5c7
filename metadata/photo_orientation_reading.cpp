#include "photo_orientation_reading.h"

#include "photo_orientation.h"

#include <exiv2/exiv2.hpp>

namespace stampwright {

std::optional<int> ReadPhotoOrientation(const std::string& path) {
    try {
        // A unique pointer in exiv2 0.28, an auto pointer before it.
        const auto image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        // Several values, or text, are no orientation a camera wrote. Read as a fraction,
        // which exiv2 0.27 and 0.28 offer alike.
        if (tag == exif.end() || tag->count() != 1 || tag->typeId() == Exiv2::asciiString)
            return std::nullopt;
        const Exiv2::Rational value = tag->toRational(0);
        if (value.second != 1 || value.first < kFirstOrientation || value.first > kLastOrientation)
            return std::nullopt;
        return value.first;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace stampwright
