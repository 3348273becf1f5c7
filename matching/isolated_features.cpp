#include "isolated_features.h"

#include "feature_wire.h"
#include "isolated_call.h"
#include "jpeg_decoding.h"
#include "memory_limit.h"

#include <chrono>

namespace stampwright {
namespace {

// A twelve-megapixel JPEG decodes at reduced size in well under a second here.
constexpr auto kPatience = std::chrono::seconds(30);
// Far above the wire size of the most features a photo gives.
constexpr std::size_t kMostWireBytes = std::size_t{16} << 20;

} // namespace

std::optional<PhotoFeatures> ReadPhotoFeaturesIsolated(const std::string& path) {
    const std::optional<std::string> wire = RunIsolated(
        [&path] {
            LimitMemoryGrowth(kPhotoDecodingMemory);
            const std::optional<PhotoFeatures> features = ReadPhotoFeatures(path);
            return features ? FeaturesToWire(*features) : std::string();
        },
        kPatience, kMostWireBytes);
    if (!wire || wire->empty())
        return std::nullopt;
    return FeaturesFromWire(*wire);
}

} // namespace stampwright
