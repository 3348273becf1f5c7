// Any bytes, as a photo-reading worker's answer: no crash, and features are taken only from
// bytes that those same features would have been sent as.
#include "feature_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stampwright;
    const std::string_view wire(reinterpret_cast<const char*>(data), size);
    const std::optional<PhotoFeatures> features = FeaturesFromWire(wire);
    if (!features)
        return 0;
    if (features->descriptors.size() != features->Count() * PhotoFeatures::kDescriptorBytes ||
        FeaturesToWire(*features) != wire)
        std::abort();
    return 0;
}
