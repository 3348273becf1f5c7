#include "file_fixture.h"
#include "file_looks.h"
#include "isolated_features.h"
#include "made_event.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::TempDir;

// The features come back from the worker copies exactly as reading in this process gives
// them, each to its own file however many decode at once, and a file no decoder reads (or no
// file at all) gives none there as here.
TEST(IsolatedFeatures, SameAsReadingHereAndNothingForWhatIsNoPhoto) {
    const TempDir folder;
    const std::string photo = testing::Photograph(testing::DrawScene(7), testing::Reference(), 1);
    const std::string other = testing::Photograph(testing::DrawScene(8), testing::Fast(), 2);
    const struct {
        const char* name;
        std::string content;
        bool photo;
    } files[] = {
        {"photo.jpg", photo, true}, {"cut.jpg", photo.substr(0, 200), false},
        {"other.jpg", other, true}, {"noise.jpg", std::string(4000, '\x5a'), false},
        {"empty.jpg", "", false},
    };
    std::vector<std::string> paths;
    for (const auto& file : files) {
        std::ofstream(folder / file.name, std::ios::binary) << file.content;
        paths.push_back(folder / file.name);
    }
    paths.push_back(folder / "missing.jpg");
    paths.push_back(folder.Path().string());
    for (const std::size_t atOnce : {1u, 3u}) {
        std::map<std::size_t, FileLooks> read;
        IsolatedPhotosReader(atOnce)(paths, [&read](std::size_t number, FileLooks got) {
            EXPECT_TRUE(read.emplace(number, std::move(got)).second);
        });
        ASSERT_EQ(read.size(), paths.size()) << atOnce << " at once";
        for (std::size_t number = 0; number < paths.size(); ++number) {
            EXPECT_EQ(read[number], ReadFileLooks(paths[number])) << paths[number];
            const bool isPhoto = number < std::size(files) && files[number].photo;
            EXPECT_EQ(read[number].size() == 1 && read[number][0].features.Count() > 0, isPhoto)
                << paths[number];
        }
    }
}

} // namespace
} // namespace stampwright
