#include "evidence_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright::cli {
namespace {

// Any folder name gives a plain name in the evidence folder: nothing hidden, nothing that
// climbs out, no byte a file manager or shell trips over, and never one camera's pictures
// under another's name.
TEST(EvidenceNames, AnyFolderNameGivesAPlainUniqueStem) {
    struct Row {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> stems;
    };
    const Row rows[] = {
        {"last part of a path",
         {"/home/me/Party/Anna", "Ben", "./Phone"},
         {"Anna", "Ben", "Phone"}},
        {"dots kept inside, not in front",
         {"Cam.2", ".hidden", "..", "."},
         {"Cam.2", "_hidden", "_.", "_"}},
        {"spaces, quotes and odd bytes",
         {"Anna's camera", "a*b?c", "caf\xc3\xa9", std::string("x\ny\x01z")},
         {"Anna_s_camera", "a_b_c", "caf__", "x_y_z"}},
        {"the root and empty names", {"/", "", "//"}, {"camera", "camera_2", "camera_3"}},
        {"names that end alike",
         {"Party/Cam", "Trip/Cam", "Other/Cam", "Cam_2"},
         {"Cam", "Cam_2", "Cam_3", "Cam_2_4"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EvidenceStems(row.names), row.stems) << row.what;
    }
}

// A name longer than any file system takes is cut, with room left for the number.
TEST(EvidenceNames, LongNamesAreCut) {
    const std::vector<std::string> stems = EvidenceStems({std::string(300, 'a')});
    ASSERT_EQ(stems.size(), 1u);
    EXPECT_LE(stems[0].size() + std::string("_99-3.jpg").size(), 255u);
    EXPECT_EQ(stems[0].find_first_not_of('a'), std::string::npos);
}

} // namespace
} // namespace stampwright::cli
