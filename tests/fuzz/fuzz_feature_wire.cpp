// Any bytes, as a photo-reading worker's answer: no crash, and features or a file's looks are
// taken only from bytes that those same features or looks would have been sent as.
#include "feature_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stampwright;
    const std::string_view wire(reinterpret_cast<const char*>(data), size);
    if (const std::optional<PhotoFeatures> features = FeaturesFromWire(wire)) {
        if (features->descriptors.size() != features->Count() * PhotoFeatures::kDescriptorBytes ||
            FeaturesToWire(*features) != wire)
            std::abort();
    }
    if (const std::optional<FileLooks> looks = LooksFromWire(wire)) {
        if (LooksToWire(*looks) != wire)
            std::abort();
    }
    return 0;
}
