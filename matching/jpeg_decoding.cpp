#include "jpeg_decoding.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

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

    // The size of the picture decoded at 1/denominator of its size in `colours`.
    std::optional<cv::Size> SizeAt(unsigned denominator, PictureColours colours) {
        if (setjmp(m_errors.escape) != 0) {
            return std::nullopt;
        }
        m_decoder.out_color_space = colours == PictureColours::Grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
        m_decoder.scale_num = 1;
        m_decoder.scale_denom = denominator;
        jpeg_calc_output_dimensions(&m_decoder);
        return cv::Size(static_cast<int>(m_decoder.output_width),
                        static_cast<int>(m_decoder.output_height));
    }

    // Decodes as last asked of SizeAt into `picture`, which must have that size and as many
    // channels as the colours have.
    bool ReadInto(cv::Mat& picture) {
        if (setjmp(m_errors.escape) != 0) {
            return false;
        }
        jpeg_start_decompress(&m_decoder);
        while (m_decoder.output_scanline < m_decoder.output_height) {
            JSAMPROW row = picture.ptr(static_cast<int>(m_decoder.output_scanline));
            jpeg_read_scanlines(&m_decoder, &row, 1);
        }
        jpeg_finish_decompress(&m_decoder);
        return true;
    }

    unsigned long long ClaimedPixels() const {
        return static_cast<unsigned long long>(m_decoder.image_width) * m_decoder.image_height;
    }

private:
    JpegErrors m_errors;
    jpeg_decompress_struct m_decoder{};
};

class FileCloser {
public:
    explicit FileCloser(int descriptor) : m_descriptor(descriptor) {}
    ~FileCloser() { ::close(m_descriptor); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int m_descriptor;
};

} // namespace

cv::Mat DecodeReducedJpeg(std::string_view jpeg, PictureColours colours,
                          const DetailCheck& enough) {
    JpegDecoder decoder;
    if (!decoder.ReadHeader(jpeg) || decoder.ClaimedPixels() > kLargestClaimedPixels) {
        return {};
    }
    std::optional<cv::Size> size;
    for (const unsigned denominator : std::array{8u, 4u, 2u, 1u}) {
        size = decoder.SizeAt(denominator, colours);
        if (!size || denominator == 1 || enough(*size)) {
            break;
        }
    }
    if (!size) {
        return {};
    }
    cv::Mat picture(*size, colours == PictureColours::Grey ? CV_8UC1 : CV_8UC3);
    return decoder.ReadInto(picture) ? picture : cv::Mat();
}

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

} // namespace stampwright
