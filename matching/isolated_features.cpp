#include "isolated_features.h"

#include "feature_wire.h"
#include "isolated_call.h"

#include <chrono>
#include <cstdio>
#include <opencv2/core.hpp>
#include <sys/resource.h>
#include <unistd.h>

namespace stampwright {
namespace {

// A twelve-megapixel JPEG decodes at reduced size in well under a second here.
constexpr auto kPatience = std::chrono::seconds(30);
// Far above the wire size of the most features a photo gives.
constexpr std::size_t kMostWireBytes = std::size_t{16} << 20;
// What one photo's decoding may take beyond what the copy already holds.
constexpr unsigned long long kDecodingMemory = 1ull << 30;

// The copy's address space in bytes as the kernel counts it; 0 when unknown.
unsigned long long AddressSpace() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) : 0;
}

// The address sanitizer reserves terabytes of shadow memory, so a limit on the address space
// would fail its every allocation: sanitized builds decode without one.
void LimitMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const unsigned long long held = AddressSpace();
    if (held == 0)
        return;
    const rlimit limit{held + kDecodingMemory, held + kDecodingMemory};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace

PhotosReader IsolatedPhotosReader(std::size_t atOnce) {
    return [atOnce](const std::vector<std::string>& paths, const TakeFeatures& take) {
        RunIsolatedEach(
            paths.size(),
            [&paths](std::size_t number) {
                LimitMemory();
                // The copies already share the cores: OpenCV's own threads would only crowd them.
                cv::setNumThreads(1);
                const std::optional<PhotoFeatures> features = ReadPhotoFeatures(paths[number]);
                return features ? FeaturesToWire(*features) : std::string();
            },
            [&take](std::size_t number, std::optional<std::string> wire) {
                take(number, wire && !wire->empty() ? FeaturesFromWire(*wire) : std::nullopt);
            },
            atOnce, kPatience, kMostWireBytes);
    };
}

} // namespace stampwright
