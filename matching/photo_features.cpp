#include "photo_features.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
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
// Far beyond any camera's photo; a header claiming more is hostile and is not decoded at all.
constexpr unsigned long long kLargestClaimedPixels = 1ull << 28;
// Progressive JPEGs keep all their coefficients while decoding; a photo that would need more
// than this is given up rather than exhausting the worker's memory.
constexpr long kLargestDecoderMemory = 512L << 20;

// The errors of one decoding: libjpeg reports a fault by calling error_exit, which must not
// return, so it jumps back to the call that started the step and the step gives up.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
};

[[noreturn]] void GiveUpDecoding(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<JpegErrors*>(decoder->err)->escape, 1);
}

// Warnings about damaged data are expected from hostile photos and would only clutter the
// tool's own output.
void IgnoreMessage(j_common_ptr) {}

// Owns a decompressor, so that every way out of a decoding releases libjpeg's memory.
class JpegDecoder {
public:
    JpegDecoder() {
        m_decoder.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = GiveUpDecoding;
        m_errors.manager.output_message = IgnoreMessage;
    }
    // Also right for a decompressor that was never created: libjpeg then has nothing to free.
    ~JpegDecoder() { jpeg_destroy_decompress(&m_decoder); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Each step is false when libjpeg gave up. Between setjmp and a jump back no C++ object
    // with a destructor is created, so the jump skips no clean-up.
    bool ReadHeader(std::string_view jpeg) {
        if (setjmp(m_errors.escape) != 0) {
            return false;
        }
        jpeg_create_decompress(&m_decoder);
        m_decoder.mem->max_memory_to_use = kLargestDecoderMemory;
        jpeg_mem_src(&m_decoder, reinterpret_cast<const unsigned char*>(jpeg.data()),
                     static_cast<unsigned long>(jpeg.size()));
        return jpeg_read_header(&m_decoder, TRUE) == JPEG_HEADER_OK;
    }

    // The long side of the picture decoded at 1/denominator of its size.
    std::optional<int> LongSideAt(unsigned denominator) {
        if (setjmp(m_errors.escape) != 0) {
            return std::nullopt;
        }
        m_decoder.out_color_space = JCS_GRAYSCALE;
        m_decoder.scale_num = 1;
        m_decoder.scale_denom = denominator;
        jpeg_calc_output_dimensions(&m_decoder);
        return static_cast<int>(std::max(m_decoder.output_width, m_decoder.output_height));
    }

    // Decodes at the scale last asked of LongSideAt into `grey`, which must have its size.
    bool ReadInto(cv::Mat& grey) {
        if (setjmp(m_errors.escape) != 0) {
            return false;
        }
        jpeg_start_decompress(&m_decoder);
        while (m_decoder.output_scanline < m_decoder.output_height) {
            JSAMPROW row = grey.ptr(static_cast<int>(m_decoder.output_scanline));
            jpeg_read_scanlines(&m_decoder, &row, 1);
        }
        jpeg_finish_decompress(&m_decoder);
        return true;
    }

    JDIMENSION OutputWidth() const { return m_decoder.output_width; }
    JDIMENSION OutputHeight() const { return m_decoder.output_height; }
    unsigned long long ClaimedPixels() const {
        return static_cast<unsigned long long>(m_decoder.image_width) * m_decoder.image_height;
    }

private:
    JpegErrors m_errors;
    jpeg_decompress_struct m_decoder{};
};

// The decoder scales by 1/2, 1/4 and 1/8 while decoding, so a large photo never exists at full
// size in memory. Only JPEG is read: HEIC, raw and other formats give no features.
cv::Mat DecodeSmall(std::string_view jpeg) {
    JpegDecoder decoder;
    if (!decoder.ReadHeader(jpeg) || decoder.ClaimedPixels() > kLargestClaimedPixels) {
        return {};
    }
    const std::optional<int> eighthSide = decoder.LongSideAt(8);
    if (!eighthSide) {
        return {};
    }
    const unsigned denominator = *eighthSide >= kSmallestLongSide       ? 8
                                 : *eighthSide * 2 >= kSmallestLongSide ? 4
                                 : *eighthSide * 4 >= kSmallestLongSide ? 2
                                                                        : 1;
    if (!decoder.LongSideAt(denominator)) {
        return {};
    }
    cv::Mat grey(static_cast<int>(decoder.OutputHeight()), static_cast<int>(decoder.OutputWidth()),
                 CV_8U);
    return decoder.ReadInto(grey) ? grey : cv::Mat();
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
        const cv::Mat grey = DecodeSmall(encoded);
        if (grey.empty()) {
            return std::nullopt;
        }
        return FeaturesOf(BoundedSize(grey));
    } catch (const cv::Exception&) {
        return std::nullopt; // OpenCV throws when it cannot allocate or process the picture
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
