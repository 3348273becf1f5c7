#include "moment_picture.h"

#include "heif_decoding.h"
#include "isolated_call.h"
#include "jpeg_encoding.h"
#include "memory_limit.h"
#include "movie_frames.h"
#include "movie_names.h"
#include "photo_decoding.h"
#include "side_by_side.h"
#include "time_stamp.h"
#include "upright_photo.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);
constexpr std::size_t kHeaderBytes = 2 * sizeof(std::int32_t);
constexpr std::size_t kMostWireBytes =
    kHeaderBytes + std::size_t{3} * kEvidenceHeight * kWidestEvidence;
constexpr int kQuality = 85;

// A JPEG, or a raw photo's preview, is stored as the sensor saw it and its EXIF orientation
// says how to turn it; libheif hands a HEIF photo over already turned as its container says.
std::optional<int> OrientationToApply(const std::string& path, OrientationReader* orientations) {
    if (orientations == nullptr)
        return std::nullopt;
    const std::optional<std::string> content = ReadRegularFile(path);
    if (!content || LooksLikeHeif(*content))
        return std::nullopt;
    return orientations->Orientation(path);
}

// The photo decoded in colour, upright, at evidence size; empty where it cannot be.
cv::Mat DecodeForEvidence(const std::string& path, std::optional<int> orientation,
                          PreviewReader* previews) {
    const cv::Mat reduced = DecodePhoto(
        path, PictureColours::Colour,
        [orientation](cv::Size size) {
            const cv::Size shown = UprightSize(size, orientation);
            return shown.height >= kEvidenceHeight || shown.width >= kWidestEvidence;
        },
        previews);
    return reduced.empty() ? reduced : AtEvidenceSize(Upright(reduced, orientation));
}

// A movie's frame that was matched, in grey as it was matched: the key frame whose time rounds
// to the second it was found at.
cv::Mat FrameForEvidence(const std::string& path, TimeValue into) {
    constexpr double kUpToTheNextSecond = 0.499;
    const std::optional<GreyFrame> frame =
        ReadMovieFrameAt(path, static_cast<double>(into) + kUpToTheNextSecond);
    if (!frame)
        return {};
    const cv::Mat grey(frame->height, frame->width, CV_8UC1,
                       const_cast<std::uint8_t*>(frame->pixels.data()));
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return AtEvidenceSize(colour);
}

// The picture as bytes over the worker's pipe: width and height, then the rows.
std::string PictureToWire(const cv::Mat& picture) {
    if (picture.empty()) {
        return {};
    }
    const std::int32_t size[2] = {picture.cols, picture.rows};
    std::string wire(reinterpret_cast<const char*>(size), kHeaderBytes);
    const cv::Mat packed = picture.isContinuous() ? picture : picture.clone();
    wire.append(reinterpret_cast<const char*>(packed.data), packed.total() * packed.elemSize());
    return wire;
}

// Empty for bytes no PictureToWire of an evidence-sized picture wrote.
cv::Mat PictureFromWire(std::string_view wire) {
    std::int32_t size[2] = {0, 0};
    if (wire.size() < kHeaderBytes) {
        return {};
    }
    std::memcpy(size, wire.data(), kHeaderBytes);
    if (size[0] <= 0 || size[1] <= 0 || size[0] > kWidestEvidence || size[1] > kEvidenceHeight ||
        wire.size() != kHeaderBytes + std::size_t{3} * size[0] * size[1]) {
        return {};
    }
    cv::Mat picture(size[1], size[0], CV_8UC3);
    std::memcpy(picture.data, wire.data() + kHeaderBytes, wire.size() - kHeaderBytes);
    return picture;
}

// Photos are hostile like any other input: a decoder or metadata reader that crashes or hangs
// costs the picture.
cv::Mat DecodeIsolated(const TimedFile& file, const EvidenceReaders& readers) {
    const std::string& path = file.path;
    const std::optional<std::string> wire = RunIsolated(
        [&file, &path, &readers] {
            LimitMemoryGrowth(kPhotoDecodingMemory);
            return PictureToWire(
                HasMovieExtension(path)
                    ? FrameForEvidence(path, file.into)
                    : DecodeForEvidence(path, OrientationToApply(path, readers.orientations),
                                        readers.previews));
        },
        kPatience, kMostWireBytes);
    return wire ? PictureFromWire(*wire) : cv::Mat();
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's name, and for a movie's frame where in the movie it shows ("MVI_0001.MOV at 1:05").
std::string Caption(const TimedFile& file) {
    std::string caption = FileName(file.path);
    if (HasMovieExtension(file.path)) {
        const std::string seconds = std::to_string(file.into % 60);
        caption +=
            " at " + std::to_string(file.into / 60) + (seconds.size() < 2 ? ":0" : ":") + seconds;
    }
    return caption;
}

} // namespace

MomentPicture DrawMoment(const MomentFiles& moment, const EvidenceReaders& readers) {
    const cv::Mat left = DecodeIsolated(moment.reference, readers);
    const cv::Mat right = DecodeIsolated(moment.other, readers);
    for (const auto& [picture, file] :
         {std::pair{&left, &moment.reference}, std::pair{&right, &moment.other}}) {
        if (picture->empty()) {
            return {{}, file->path + " can no longer be decoded as a photo; has it changed?"};
        }
    }
    const std::optional<std::string> jpeg = EncodeJpeg(
        SideBySide({left, Caption(moment.reference), FormatLocalTime(moment.reference.time)},
                   {right, Caption(moment.other), FormatLocalTime(moment.other.time)}),
        kQuality);
    if (!jpeg) {
        return {{},
                "the picture of " + moment.reference.path + " and " + moment.other.path +
                    " could not be encoded"};
    }
    return {*jpeg, {}};
}

} // namespace stampwright
