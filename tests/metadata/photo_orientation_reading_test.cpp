#include "file_fixture.h"
#include "made_metadata.h"
#include "metadata_reader.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::EmptyJpeg;
using testing::TempDir;
using testing::WriteExifTags;
using testing::WriteFile;

// The orientation a photo records, 1 to 8; nothing where it records none, another number or
// no single number, or where the file is no photo that can be read, a FIFO included, which
// would keep a careless reader waiting.
TEST(PhotoOrientationReading, OrientationOrNothing) {
    const TempDir dir;
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> tags;
        std::optional<int> expected;
    };
    const Row rows[] = {
        {"upright.jpg", {{"Exif.Image.Orientation", "1"}}, 1},
        {"mirrored.jpg", {{"Exif.Image.Orientation", "2"}}, 2},
        {"quarter.jpg", {{"Exif.Image.Orientation", "6"}}, 6},
        {"anticlockwise.jpg", {{"Exif.Image.Orientation", "8"}}, 8},
        {"none.jpg", {{"Exif.Image.Make", "Canon"}}, std::nullopt},
        {"zero.jpg", {{"Exif.Image.Orientation", "0"}}, std::nullopt},
        {"nine.jpg", {{"Exif.Image.Orientation", "9"}}, std::nullopt},
        {"two values.jpg", {{"Exif.Image.Orientation", "6 6"}}, std::nullopt},
    };
    MetadataOrientationReader reader;
    for (const Row& row : rows) {
        WriteFile(dir / row.name, EmptyJpeg(), 0);
        WriteExifTags(dir / row.name, row.tags);
        EXPECT_EQ(reader.Orientation(dir / row.name), row.expected) << row.name;
    }

    WriteFile(dir / "empty.jpg", "", 0);
    WriteFile(dir / "noise.jpg", std::string(5000, '\xd8'), 0);
    WriteFile(dir / "cut.jpg", EmptyJpeg().substr(0, 3), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    for (const char* name : {"empty.jpg", "noise.jpg", "cut.jpg", "pipe.jpg", "missing.jpg"})
        EXPECT_EQ(reader.Orientation(dir / name), std::nullopt) << name;
    EXPECT_EQ(reader.Orientation(dir.Path().string()), std::nullopt) << "a folder";
}

} // namespace
} // namespace stampwright
