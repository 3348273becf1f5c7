// Makes N camera-like files in a folder: names as cameras write them, distinct contents and
// modification times spread over a year, so every file gets its own new name. Given sample
// files, file i is instead a copy of sample i mod K, named with that sample's extension: real
// photos and movies whose recorded shooting times can be read.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* const kPatterns[] = {"IMG_%04d.JPG", "DSC%05d.jpg",  "MOV_%04d.MP4", "P10%05d.JPG",
                                 "GOPR%04d.MP4", "IMG_%04d.CR2", "DSCF%04d.RAF", "CLIP%04d.AVI"};

std::string NameOf(long i) {
    const long patterns = sizeof kPatterns / sizeof kPatterns[0];
    char name[64];
    // Cameras count to 9999 and start again; the pattern index keeps the names apart.
    std::snprintf(name, sizeof name, kPatterns[i % patterns],
                  static_cast<int>(i / patterns % 10000));
    std::string result = name;
    if (i / patterns >= 10000)
        result.insert(result.find('.'), "_" + std::to_string(i / patterns / 10000));
    return result;
}

} // namespace

std::string ReadSample(const char* path) {
    std::string content;
    const int fd = open(path, O_RDONLY);
    char block[1 << 16];
    for (ssize_t got; fd >= 0 && (got = read(fd, block, sizeof block)) > 0;)
        content.append(block, static_cast<std::size_t>(got));
    if (fd >= 0)
        close(fd);
    return content;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? "" : path.substr(dot);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_files FOLDER N [SAMPLE...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::atol(argv[2]);
    std::vector<std::pair<std::string, std::string>> samples; // content, extension
    for (int i = 3; i < argc; ++i)
        samples.emplace_back(ReadSample(argv[i]), ExtensionOf(argv[i]));
    mkdir(folder.c_str(), 0755);
    const time_t start = 1199145600; // 2008-01-01
    for (long i = 0; i < count; ++i) {
        std::string path = folder + "/" + NameOf(i);
        std::string content = "photo " + std::to_string(i) + "\n";
        if (!samples.empty()) {
            const auto& [sample, extension] = samples[static_cast<std::size_t>(i) % samples.size()];
            path = folder + "/SHOT" + std::to_string(i) + extension;
            content = sample;
        }
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            std::perror(path.c_str());
            return 1;
        }
        if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            return 1;
        const time_t modified = start + i * 317; // about a year for 100,000 files
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        futimens(fd, times);
        close(fd);
    }
    return 0;
}
