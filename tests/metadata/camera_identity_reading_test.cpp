#include "file_fixture.h"
#include "isolated_cameras.h"
#include "made_metadata.h"
#include "metadata_reader.h"
#include "misbehaviour.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::CameraMovie;
using testing::EmptyJpeg;
using testing::KeyedMovie;
using testing::TempDir;
using testing::WriteExifTags;
using testing::WriteFile;
using Tags = std::vector<std::pair<std::string, std::string>>;

constexpr TimeValue kHeader = 1717250400;

// Photos name their camera by EXIF Make, Model and the body's serial number, movies by a
// phone's keys or a camera's user data; padding at the ends is no part of a name.
TEST(CameraIdentityReading, PhotosAndMovies) {
    const TempDir dir;
    struct Row {
        const char* name;
        Tags tags; // for a photo
        std::string movie;
        CameraIdentity expected;
    };
    const Row rows[] = {
        {"canon.jpg",
         {{"Exif.Image.Make", "Canon"},
          {"Exif.Image.Model", "Canon EOS 80D"},
          {"Exif.Photo.BodySerialNumber", "012345678901"}},
         {},
         {"Canon", "Canon EOS 80D", "012345678901"}},
        {"padded.jpg",
         {{"Exif.Image.Make", "NIKON CORPORATION  "}, {"Exif.Image.Model", " NIKON D7100"}},
         {},
         {"NIKON CORPORATION", "NIKON D7100", ""}},
        {"old_serial_tag.jpg",
         {{"Exif.Image.Make", "SONY"},
          {"Exif.Image.Model", "ILCE-7M3"},
          {"Exif.Image.CameraSerialNumber", "3312345"}},
         {},
         {"SONY", "ILCE-7M3", "3312345"}},
        {"no_camera.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:06:01 14:00:00"}}, {}, {}},
        {"phone.mov",
         {},
         KeyedMovie({{"com.apple.quicktime.make", "Apple"},
                     {"com.apple.quicktime.model", "iPhone 13"},
                     {"com.apple.quicktime.creationdate", "2024-06-01T16:00:00+0200"}},
                    kHeader),
         {"Apple", "iPhone 13", ""}},
        {"camera.mp4",
         {},
         CameraMovie("samsung", "SM-G991B", kHeader),
         {"samsung", "SM-G991B", ""}},
        {"plain.mov", {}, KeyedMovie({}, kHeader), {}},
        {"cut.mov", {}, CameraMovie("samsung", "SM-G991B", kHeader).substr(0, 50), {}},
    };
    MetadataCameraReader reader;
    for (const Row& row : rows) {
        const std::string path = dir / row.name;
        WriteFile(path, row.movie.empty() ? EmptyJpeg() : row.movie, 0);
        if (!row.tags.empty())
            WriteExifTags(path, row.tags);
        EXPECT_EQ(reader.Read(path), row.expected) << row.name;
    }
}

// Files that are no photo or movie, or no regular file at all, name no camera and cost no wait.
TEST(CameraIdentityReading, OtherFilesNameNoCamera) {
    const TempDir dir;
    WriteFile(dir / "empty.jpg", "", 0);
    WriteFile(dir / "noise.jpg", std::string(5000, '\xd8'), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    MetadataCameraReader reader;
    for (const char* name : {"empty.jpg", "noise.jpg", "pipe.jpg", "missing.jpg"})
        EXPECT_EQ(reader.Read(dir / name), CameraIdentity{}) << name;
    EXPECT_EQ(reader.Read(dir.Path().string()), CameraIdentity{});
}

// A reader that behaves as a library might on a hostile file, and otherwise names a camera
// whose fields hold the bytes that a careless answer between processes would break on.
class Misbehaving : public CameraIdentityReader {
public:
    CameraIdentity Read(const std::string& path) override {
        testing::MisbehaveOn(path);
        return {"Ma\tker\n", "Mo\\del", path};
    }
};

TEST(CameraIdentityReading, IsolatedAHangACrashOrAThrowCostsOneFileOnly) {
    IsolatedCameraReader reader(std::make_unique<Misbehaving>(), std::chrono::milliseconds(300), 2);
    const std::vector<std::string> paths = {"fine 1", "hang", "crash", "fine 2", "throw", "fine 3"};
    std::map<std::size_t, CameraIdentity> read;
    reader.ReadEach(paths, [&](std::size_t number, CameraIdentity identity) {
        EXPECT_TRUE(read.emplace(number, std::move(identity)).second) << number;
    });
    ASSERT_EQ(read.size(), paths.size());
    for (std::size_t number = 0; number < paths.size(); ++number) {
        const bool fine = paths[number].starts_with("fine");
        const CameraIdentity expected =
            fine ? CameraIdentity{"Ma\tker\n", "Mo\\del", paths[number]} : CameraIdentity{};
        EXPECT_EQ(read[number], expected) << paths[number];
    }
    EXPECT_EQ(reader.Read("crash"), CameraIdentity{});
    EXPECT_EQ(reader.Read("fine"), (CameraIdentity{"Ma\tker\n", "Mo\\del", "fine"}));
}

} // namespace
} // namespace stampwright
