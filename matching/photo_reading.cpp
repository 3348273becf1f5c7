/*
 * Builds readers that read each path in turn on the calling thread; a features reader is wrapped
 * into a looks reader giving at most one look.
 */
#include "photo_reading.h"

#include <utility>

namespace stampwright {

PhotosReader OneAfterAnother(PhotoFeatureReader read) {
    return OneAfterAnother(LooksReader(
        [read = std::move(read)](const std::string& path) { return LooksOfPhoto(read(path)); }));
}

PhotosReader OneAfterAnother(LooksReader read) {
    return [read = std::move(read)](const std::vector<std::string>& paths, const TakeLooks& take) {
        for (std::size_t number = 0; number < paths.size(); ++number)
            take(number, read(paths[number]));
    };
}

FileLooks LooksOfPhoto(std::optional<PhotoFeatures> features) {
    if (!features)
        return {};
    // after 0: a photo's look is at its own time.
    return {{0, std::move(*features)}};
}

} // namespace stampwright
