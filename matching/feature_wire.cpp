#include "feature_wire.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace stampwright {
namespace {

// Far more than a photo's features ever number, so that a bad count is refused before any
// memory is set aside for it.
constexpr std::uint32_t kMostFeatures = 1 << 20;
constexpr std::size_t kPointBytes = 2 * sizeof(float);

} // namespace

std::string FeaturesToWire(const PhotoFeatures& features) {
    const auto count = static_cast<std::uint32_t>(features.Count());
    std::string wire(reinterpret_cast<const char*>(&count), sizeof count);
    for (const FeaturePoint& point : features.points) {
        wire.append(reinterpret_cast<const char*>(&point.x), sizeof point.x);
        wire.append(reinterpret_cast<const char*>(&point.y), sizeof point.y);
    }
    wire.append(reinterpret_cast<const char*>(features.descriptors.data()),
                features.descriptors.size());
    return wire;
}

std::optional<PhotoFeatures> FeaturesFromWire(std::string_view wire) {
    std::uint32_t count = 0;
    if (wire.size() < sizeof count) {
        return std::nullopt;
    }
    std::memcpy(&count, wire.data(), sizeof count);
    wire.remove_prefix(sizeof count);
    if (count > kMostFeatures ||
        wire.size() != count * (kPointBytes + PhotoFeatures::kDescriptorBytes)) {
        return std::nullopt;
    }
    PhotoFeatures features;
    features.points.resize(count);
    for (FeaturePoint& point : features.points) {
        std::memcpy(&point.x, wire.data(), sizeof point.x);
        std::memcpy(&point.y, wire.data() + sizeof point.x, sizeof point.y);
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            return std::nullopt;
        }
        wire.remove_prefix(kPointBytes);
    }
    features.descriptors.assign(wire.begin(), wire.end());
    return features;
}

} // namespace stampwright
