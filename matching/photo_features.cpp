#include "photo_features.h"

#include <algorithm>
#include <fcntl.h>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

// Large enough for the features of a scene, small enough that a 12-megapixel JPEG decodes at
// an eighth of its size, which is what makes reading hundreds of them fast.
constexpr int kSmallestLongSide = 400;
constexpr int kLargestLongSide = 1000;
constexpr int kFeaturesPerPhoto = 1000;
constexpr off_t kLargestPhotoBytes = off_t{512} << 20;

// The JPEG decoder scales by 1/2, 1/4 and 1/8 while decoding; other formats decode whole.
cv::Mat DecodeSmall(const cv::Mat& encoded) {
    const cv::Mat eighth = cv::imdecode(encoded, cv::IMREAD_REDUCED_GRAYSCALE_8);
    if (eighth.empty()) {
        return eighth;
    }
    const int eighthSide = std::max(eighth.cols, eighth.rows);
    if (eighthSide >= kSmallestLongSide) {
        return eighth;
    }
    const int flag = eighthSide * 2 >= kSmallestLongSide   ? cv::IMREAD_REDUCED_GRAYSCALE_4
                     : eighthSide * 4 >= kSmallestLongSide ? cv::IMREAD_REDUCED_GRAYSCALE_2
                                                           : cv::IMREAD_GRAYSCALE;
    return cv::imdecode(encoded, flag);
}

cv::Mat BoundedSize(cv::Mat picture) {
    const int side = std::max(picture.cols, picture.rows);
    if (side <= kLargestLongSide) {
        return picture;
    }
    const double scale = static_cast<double>(kLargestLongSide) / side;
    cv::Mat smaller;
    cv::resize(picture, smaller, cv::Size(), scale, scale, cv::INTER_AREA);
    return smaller;
}

PhotoFeatures FeaturesOf(const cv::Mat& grey) {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    cv::ORB::create(kFeaturesPerPhoto)
        ->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
    PhotoFeatures features;
    if (descriptors.empty() || descriptors.cols != PhotoFeatures::kDescriptorBytes) {
        return features;
    }
    for (const cv::KeyPoint& keypoint : keypoints) {
        features.points.push_back({keypoint.pt.x, keypoint.pt.y});
    }
    const cv::Mat packed = descriptors.isContinuous() ? descriptors : descriptors.clone();
    features.descriptors.assign(packed.datastart, packed.dataend);
    return features;
}

class FileCloser {
public:
    explicit FileCloser(int descriptor) : m_descriptor(descriptor) {}
    ~FileCloser() { ::close(m_descriptor); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int m_descriptor;
};

std::optional<std::string> ReadRegularFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    const FileCloser closer(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kLargestPhotoBytes) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(descriptor, content.data() + filled, content.size() - filled);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break; // the file shrank while it was read: decode what there is
        }
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

} // namespace

std::optional<PhotoFeatures> FeaturesOfPicture(std::string_view encoded) {
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(kLargestPhotoBytes)) {
        return std::nullopt;
    }
    try {
        const cv::Mat bytes(1, static_cast<int>(encoded.size()), CV_8U,
                            const_cast<char*>(encoded.data()));
        const cv::Mat grey = DecodeSmall(bytes);
        if (grey.empty()) {
            return std::nullopt;
        }
        return FeaturesOf(BoundedSize(grey));
    } catch (const cv::Exception&) {
        return std::nullopt; // a decoder that gives up on damaged data throws
    }
}

std::optional<PhotoFeatures> ReadPhotoFeatures(const std::string& path) {
    const std::optional<std::string> content = ReadRegularFile(path);
    if (!content) {
        return std::nullopt;
    }
    return FeaturesOfPicture(*content);
}

} // namespace stampwright
