#include "photo_reading.h"

#include <utility>

namespace stampwright {

PhotosReader OneAfterAnother(PhotoFeatureReader read) {
    return
        [read = std::move(read)](const std::vector<std::string>& paths, const TakeFeatures& take) {
            for (std::size_t number = 0; number < paths.size(); ++number)
                take(number, read(paths[number]));
        };
}

} // namespace stampwright
