#include "jpeg_twins.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright {
namespace {

// Only a file beside a JPEG of its own camera, named alike but for the extension, is the
// JPEG's twin; JPEGs, movies and files of other names, folders or cameras are not.
TEST(JpegTwins, OnlyTheOtherFileOfOneCamerasShotIsATwin) {
    const struct {
        const char* path;
        std::size_t camera;
        bool twin;
    } rows[] = {
        {"/a/DSC_0001.JPG", 0, false},  {"/a/DSC_0001.NEF", 0, true},
        {"/a/DSC_0001.xmp", 0, true},   {"/a/DSC_0001.MOV", 0, false},
        {"/a/IMG_7.jpeg", 0, false},    {"/a/IMG_7.HEIC", 0, true},
        {"/a/P1.jpe", 0, false},        {"/a/P1.RW2", 0, true},
        {"/a/DSC_00012.NEF", 0, false}, {"/a/DSC_000.NEF", 0, false},
        {"/b/DSC_0001.NEF", 0, false},  {"/a/X.jpg", 1, false},
        {"/a/X.ORF", 0, false},         {"/a/X.CR3", 1, true},
        {"/a/dsc_0001.nef", 0, false},  {"/a/lone.DNG", 0, false},
    };
    std::vector<std::string> paths;
    std::vector<std::size_t> cameras;
    for (const auto& row : rows) {
        paths.push_back(row.path);
        cameras.push_back(row.camera);
    }
    const std::vector<bool> twins = TwinsOfJpegs(paths, cameras);
    ASSERT_EQ(twins.size(), paths.size());
    for (std::size_t number = 0; number < paths.size(); ++number)
        EXPECT_EQ(twins[number], rows[number].twin) << paths[number];
}

} // namespace
} // namespace stampwright
