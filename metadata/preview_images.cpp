/*
 * Opens a photo through exiv2, reads its metadata and returns the bytes of the last preview exiv2
 * lists for it; a missing image, no previews, or any thrown exception gives nothing. The
 * constructor runs the shared photo-reading setup once per process, however many readers are
 * built.
 */
#include "preview_images.h"

#include "photo_times.h"

#include <exiv2/exiv2.hpp>
#include <mutex>

namespace stampwright {

EmbeddedPreviewReader::EmbeddedPreviewReader() {
    static std::once_flag once;
    std::call_once(once, SetUpPhotoReading);
}

std::optional<std::string> EmbeddedPreviewReader::LargestPreview(const std::string& path) {
    try {
        // A unique pointer in exiv2 0.28, an auto pointer before it.
        const auto image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        Exiv2::PreviewManager previews(*image);
        // Listed from the smallest to the largest.
        const Exiv2::PreviewPropertiesList properties = previews.getPreviewProperties();
        if (properties.empty())
            return std::nullopt;
        // properties.back() is the largest by the listing order; the empty case has already
        // returned, so back() always has an element here.
        const Exiv2::PreviewImage preview = previews.getPreviewImage(properties.back());
        return std::string(reinterpret_cast<const char*>(preview.pData()), preview.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace stampwright
