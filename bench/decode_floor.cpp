// The least reading JPEGs for clock matching can cost, as a yardstick for the matcher: reads
// each path of standard input and decodes it in grey at the size the matcher decodes it at
// (the smallest of libjpeg's scales whose long side keeps 400 pixels), on every processor, and
// nothing else: no features, no comparisons, no worker processes.
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kSmallestLongSide = 400;

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void Fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// The number of grey pixels decoded; 0 for a file that is no JPEG.
unsigned long Decode(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Fail;
    unsigned long pixels = 0;
    // Outside the jump's reach: a jump out of a damaged file must not skip a destructor.
    std::vector<unsigned char> row;
    JSAMPROW rows[1] = {nullptr};
    jpeg_create_decompress(&info);
    if (setjmp(failure.jump) == 0) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        const unsigned longSide = std::max(info.image_width, info.image_height);
        info.scale_num = 1;
        info.scale_denom = 8;
        while (info.scale_denom > 1 && longSide / info.scale_denom < kSmallestLongSide)
            info.scale_denom /= 2;
        info.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&info);
        row.resize(info.output_width);
        rows[0] = row.data();
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows, 1);
        pixels = static_cast<unsigned long>(info.output_width) * info.output_height;
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return pixels;
}

} // namespace

int main() {
    std::vector<std::string> paths;
    for (std::string path; std::getline(std::cin, path);)
        paths.push_back(path);
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned long> decoded{0};
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < std::max(1u, std::thread::hardware_concurrency());
         ++worker) {
        workers.emplace_back([&] {
            for (std::size_t index = next++; index < paths.size(); index = next++)
                decoded += Decode(paths[index]) > 0 ? 1 : 0;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::printf("%lu of %zu decoded\n", decoded.load(), paths.size());
    return decoded == paths.size() ? 0 : 1;
}
