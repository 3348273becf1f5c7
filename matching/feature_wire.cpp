/*
 * Turns photo features, and a file's timed looks, into flat bytes and back, in this machine's byte
 * order with no padding. The looks' bytes wrap each look's features in its time and byte length,
 * so that LooksFromWire can cut them apart and hand each slice to FeaturesFromWire. The readers
 * check every count, length and coordinate, and any missing or leftover byte yields nothing.
 */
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
// Far more than a file's looks ever number.
constexpr std::uint32_t kMostLooks = 1 << 16;

template <class Number> void Append(std::string& wire, Number number) {
    wire.append(reinterpret_cast<const char*>(&number), sizeof number);
}

// The number at the front of `wire`, taken off it; nothing where too few bytes are left.
template <class Number> std::optional<Number> TakeNumber(std::string_view& wire) {
    Number number{};
    if (wire.size() < sizeof number)
        return std::nullopt;
    // memcpy rather than a cast, since the number may start at any byte of the wire, unaligned.
    std::memcpy(&number, wire.data(), sizeof number);
    wire.remove_prefix(sizeof number);
    return number;
}

} // namespace

std::string FeaturesToWire(const PhotoFeatures& features) {
    std::string wire;
    // The count is written as 32 bits whatever the width of size_t, and FeaturesFromWire reads it
    // back as such.
    Append(wire, static_cast<std::uint32_t>(features.Count()));
    for (const FeaturePoint& point : features.points) {
        Append(wire, point.x);
        Append(wire, point.y);
    }
    wire.append(reinterpret_cast<const char*>(features.descriptors.data()),
                features.descriptors.size());
    return wire;
}

std::optional<PhotoFeatures> FeaturesFromWire(std::string_view wire) {
    const std::optional<std::uint32_t> counted = TakeNumber<std::uint32_t>(wire);
    if (!counted)
        return std::nullopt;
    const std::uint32_t count = *counted;
    // The bound is checked first, so the product stays small, and the length must then be exact.
    // hamming_neighbours asserts four 64-bit words per descriptor, so a feature takes 8 + 32 = 40
    // bytes. A count of 3 then needs exactly 120 bytes after the count.
    if (count > kMostFeatures ||
        wire.size() != count * (kPointBytes + PhotoFeatures::kDescriptorBytes)) {
        return std::nullopt;
    }
    PhotoFeatures features;
    features.points.resize(count);
    for (FeaturePoint& point : features.points) {
        std::memcpy(&point.x, wire.data(), sizeof point.x);
        std::memcpy(&point.y, wire.data() + sizeof point.x, sizeof point.y);
        // A NaN or infinite coordinate refuses the whole wire rather than reaching the geometric
        // check.
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            return std::nullopt;
        }
        wire.remove_prefix(kPointBytes);
    }
    // What remains is exactly count descriptors, as the length check ensured.
    features.descriptors.assign(wire.begin(), wire.end());
    return features;
}

std::string LooksToWire(const FileLooks& looks) {
    std::string wire;
    Append(wire, static_cast<std::uint32_t>(looks.size()));
    for (const FileLook& look : looks) {
        const std::string features = FeaturesToWire(look.features);
        Append(wire, static_cast<std::int64_t>(look.after));
        Append(wire, static_cast<std::uint32_t>(features.size()));
        wire += features;
    }
    return wire;
}

std::optional<FileLooks> LooksFromWire(std::string_view wire) {
    const std::optional<std::uint32_t> count = TakeNumber<std::uint32_t>(wire);
    if (!count || *count > kMostLooks)
        return std::nullopt;
    FileLooks looks;
    for (std::uint32_t look = 0; look < *count; ++look) {
        const std::optional<std::int64_t> after = TakeNumber<std::int64_t>(wire);
        const std::optional<std::uint32_t> length =
            after ? TakeNumber<std::uint32_t>(wire) : std::nullopt;
        // A missing time leaves the length empty too; a length past the bytes left is refused
        // before substr.
        if (!length || *length > wire.size())
            return std::nullopt;
        std::optional<PhotoFeatures> features = FeaturesFromWire(wire.substr(0, *length));
        if (!features)
            return std::nullopt;
        wire.remove_prefix(*length);
        looks.push_back({static_cast<TimeValue>(*after), std::move(*features)});
    }
    // Bytes after the last look mean the wire is not one LooksToWire wrote.
    if (!wire.empty())
        return std::nullopt;
    return looks;
}

} // namespace stampwright
