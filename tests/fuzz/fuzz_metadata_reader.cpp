// Any bytes, as a photo or a movie of any kind the reader routes: no crash, no hang, and a
// time it reports is one a calendar holds.
#include "isolated_reader.h"
#include "metadata_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stampwright;
    static constexpr std::array<const char*, 12> kExtensions = {".jpg", ".heic", ".cr3", ".nef",
                                                                ".dng", ".mp4",  ".mov", ".mts",
                                                                ".avi", ".mkv",  ".dv",  ".bin"};
    // As the command-line tool reads: in a worker that a runaway library cannot take along.
    static IsolatedReader reader(std::make_unique<MetadataReader>(), std::chrono::seconds(2));
    static const std::string folder = [] {
        char pattern[] = "/tmp/stampwright-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    if (size == 0)
        return 0;
    // The first byte picks the extension, so every route is tried on every shape of content.
    const std::string path = folder + "/sample" + kExtensions[data[0] % kExtensions.size()];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    const std::optional<RecordedTime> time = reader.Read(path);
    if (time && (time->month < 1 || time->month > 12 || time->day < 1 || time->day > 31 ||
                 time->hour > 23 || time->minute > 59 || time->second > 60))
        std::abort();
    return 0;
}
