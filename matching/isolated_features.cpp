#include "isolated_features.h"

#include "feature_wire.h"
#include "isolated_call.h"
#include "jpeg_decoding.h"
#include "memory_limit.h"

#include <chrono>
#include <opencv2/core.hpp>

namespace stampwright {
namespace {

// A twelve-megapixel JPEG decodes at reduced size in well under a second here.
constexpr auto kPatience = std::chrono::seconds(30);
// Far above the wire size of the most features a photo gives.
constexpr std::size_t kMostWireBytes = std::size_t{16} << 20;

} // namespace

PhotosReader IsolatedPhotosReader(std::size_t atOnce, PreviewReader* previews) {
    return [atOnce, previews](const std::vector<std::string>& paths, const TakeFeatures& take) {
        RunIsolatedEach(
            paths.size(),
            [&paths, previews](std::size_t number) {
                LimitMemoryGrowth(kPhotoDecodingMemory);
                // The copies already share the cores: OpenCV's own threads would only crowd them.
                cv::setNumThreads(1);
                const std::optional<PhotoFeatures> features =
                    previews != nullptr ? ReadPhotoOrPreviewFeatures(paths[number], *previews)
                                        : ReadPhotoFeatures(paths[number]);
                return features ? FeaturesToWire(*features) : std::string();
            },
            [&take](std::size_t number, std::optional<std::string> wire) {
                take(number, wire && !wire->empty() ? FeaturesFromWire(*wire) : std::nullopt);
            },
            atOnce, kPatience, kMostWireBytes);
    };
}

} // namespace stampwright
