#include "isolated_features.h"

#include "feature_wire.h"
#include "file_looks.h"
#include "isolated_call.h"
#include "jpeg_decoding.h"
#include "memory_limit.h"

#include <chrono>
#include <opencv2/core.hpp>

namespace stampwright {
namespace {

// A twelve-megapixel JPEG decodes at reduced size in well under a second here, and a movie's
// most frames in some seconds.
constexpr auto kPatience = std::chrono::seconds(60);
// Far above the wire size of the most features a photo gives, and of a movie's most frames'.
constexpr std::size_t kMostWireBytes = std::size_t{16} << 20;

} // namespace

PhotosReader IsolatedPhotosReader(std::size_t atOnce, PreviewReader* previews) {
    return [atOnce, previews](const std::vector<std::string>& paths, const TakeLooks& take) {
        RunIsolatedEach(
            paths.size(),
            [&paths, previews](std::size_t number) {
                LimitMemoryGrowth(kPhotoDecodingMemory);
                // The copies already share the cores: OpenCV's own threads would only crowd them.
                cv::setNumThreads(1);
                return LooksToWire(previews != nullptr
                                       ? ReadFileOrPreviewLooks(paths[number], *previews)
                                       : ReadFileLooks(paths[number]));
            },
            [&take](std::size_t number, std::optional<std::string> wire) {
                std::optional<FileLooks> looks = wire ? LooksFromWire(*wire) : std::nullopt;
                take(number, looks ? std::move(*looks) : FileLooks());
            },
            atOnce, kPatience, kMostWireBytes);
    };
}

} // namespace stampwright
