#include "jpeg_encoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace stampwright {
namespace {

// libjpeg reports a fault by calling error_exit, which must not return.
struct EncoderErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
};

[[noreturn]] void GiveUpEncoding(j_common_ptr encoder) {
    std::longjmp(reinterpret_cast<EncoderErrors*>(encoder->err)->escape, 1);
}

// Owns a compressor and the memory it writes into, so that every way out releases both.
class JpegEncoder {
public:
    JpegEncoder() {
        m_encoder.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = GiveUpEncoding;
    }
    ~JpegEncoder() {
        jpeg_destroy_compress(&m_encoder);
        std::free(m_buffer);
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // False when libjpeg gave up. Between setjmp and a jump back no C++ object with a
    // destructor is created, so the jump skips no clean-up.
    bool Encode(const cv::Mat& bgr, int quality) {
        if (setjmp(m_errors.escape) != 0) {
            return false;
        }
        jpeg_create_compress(&m_encoder);
        jpeg_mem_dest(&m_encoder, &m_buffer, &m_size);
        m_encoder.image_width = static_cast<JDIMENSION>(bgr.cols);
        m_encoder.image_height = static_cast<JDIMENSION>(bgr.rows);
        m_encoder.input_components = 3;
        m_encoder.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&m_encoder);
        jpeg_set_quality(&m_encoder, quality, TRUE);
        jpeg_start_compress(&m_encoder, TRUE);
        while (m_encoder.next_scanline < m_encoder.image_height) {
            // libjpeg only reads the rows, but its interface takes them as writable.
            JSAMPROW row = const_cast<JSAMPROW>(bgr.ptr(static_cast<int>(m_encoder.next_scanline)));
            jpeg_write_scanlines(&m_encoder, &row, 1);
        }
        jpeg_finish_compress(&m_encoder);
        return true;
    }

    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(m_buffer), m_size);
    }

private:
    EncoderErrors m_errors;
    jpeg_compress_struct m_encoder{};
    unsigned char* m_buffer = nullptr;
    unsigned long m_size = 0;
};

} // namespace

std::optional<std::string> EncodeJpeg(const cv::Mat& bgr, int quality) {
    if (bgr.empty() || bgr.type() != CV_8UC3) {
        return std::nullopt;
    }
    JpegEncoder encoder;
    if (!encoder.Encode(bgr, quality)) {
        return std::nullopt;
    }
    return encoder.Bytes();
}

} // namespace stampwright
