#include "made_formats.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright::testing {

std::string HeicOf(const std::string& picture, const std::string& options) {
    const TempDir folder;
    // heif-enc tells the picture's format by its name.
    const std::string input = folder / (picture.starts_with("\x89PNG") ? "in.png" : "in.jpg");
    WriteFile(input, picture, 0);
    // The fastest of the encoder's presets keeps a made event's photos quick to make.
    const std::string command = "heif-enc -q 90 -p preset=ultrafast " + options + " -o '" +
                                (folder / "out.heic") + "' '" + input + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(folder / "out.heic");
}

namespace {

// The camera's photos converted one by one, each written beside its JPEG.
CameraFiles Converted(const CameraFiles& camera, const std::string& extension,
                      std::string (*convert)(const std::string&)) {
    CameraFiles converted{camera.name, {}};
    for (const TimedFile& file : camera.files) {
        const std::string path = std::filesystem::path(file.path).replace_extension(extension);
        WriteFile(path, convert(ReadFile(file.path)), file.time);
        converted.files.push_back({path, file.time});
    }
    return converted;
}

} // namespace

CameraFiles AsRawPhotos(const CameraFiles& camera, const std::string& extension) {
    return Converted(camera, extension, [](const std::string& jpeg) { return RawPhoto(jpeg); });
}

CameraFiles AsHeic(const CameraFiles& camera) {
    return Converted(camera, ".heic", [](const std::string& jpeg) { return HeicOf(jpeg); });
}

} // namespace stampwright::testing
