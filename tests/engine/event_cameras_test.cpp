/*
 * Checks how files from event folders are grouped into cameras by the maker, model and serial
 * number they record, and how each camera is named. Group reduces GroupEventCameras output to
 * names and file lists, so a table of cases can compare a whole grouping at once. Further tests
 * cover the camera text, the name a report shows, and the trimming of recorded fields.
 */
#include "event_cameras.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

// Carries a serial number, so its files in different folders join one camera under the first
// folder's name.
const CameraIdentity kCanon{"Canon", "Canon EOS 80D", "012345678901"};
// Has no serial number, so two folders holding this model stay two cameras. The maker's first word
// repeats the model's, so the maker is left out of the camera text.
const CameraIdentity kNikon{"NIKON CORPORATION", "NIKON D7100", ""};
const CameraIdentity kPhone{"Apple", "iPhone 13", ""};
// Records nothing. Such files join their folder's one camera, or form a camera of their own named
// no camera recorded.
const CameraIdentity kNone{};
// A serial number alone names no camera: its file is grouped with kNone's, and its camera text is
// empty.
const CameraIdentity kSerialOnly{"", "", "777"};

// Each camera as its name and its files, in camera order.
using Grouped = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Keeps only each camera's name and files, so EXPECT_EQ can compare and print a whole grouping.
Grouped Group(const std::vector<EventFolder>& folders) {
    Grouped grouped;
    for (const EventCamera& camera : GroupEventCameras(folders))
        grouped.emplace_back(camera.name, camera.files);
    return grouped;
}

TEST(EventCameras, GroupedByWhatTheFilesSay) {
    struct Row {
        const char* what;
        std::vector<EventFolder> folders;
        Grouped expected;
    };
    // In the first row the cameras come out in the byte order of their first file, uppercase
    // before lowercase, and files are sorted the same way within a camera. A trailing slash,
    // single or doubled, is dropped from the folder name.
    const Row rows[] = {
        {"one folder of three cameras, files listed in no order; files naming no camera form a "
         "camera of their own, and a serial number alone names none",
         {{"Party/",
           {{"Party/IMG_0002.JPG", kCanon},
            {"Party/DSC_0001.NEF", kNikon},
            {"Party/IMG_0001.JPG", kCanon},
            {"Party/IMG_5000.HEIC", kPhone},
            {"Party/notes.jpg", kNone},
            {"Party/IMG_5001.MOV", kPhone},
            {"Party/edit.jpg", kSerialOnly}}}},
         {{"Party (NIKON D7100)", {"Party/DSC_0001.NEF"}},
          {"Party (Canon EOS 80D)", {"Party/IMG_0001.JPG", "Party/IMG_0002.JPG"}},
          {"Party (Apple iPhone 13)", {"Party/IMG_5000.HEIC", "Party/IMG_5001.MOV"}},
          {"Party (no camera recorded)", {"Party/edit.jpg", "Party/notes.jpg"}}}},
        {"files naming no camera join the one camera of their folder",
         {{"Anna", {{"Anna/b.jpg", kNikon}, {"Anna/a.jpg", kNone}, {"Anna/c.jpg", kNikon}}},
          {"Ben//", {{"Ben/x.jpg", kNone}, {"Ben/y.jpg", kNone}}}},
         {{"Anna", {"Anna/a.jpg", "Anna/b.jpg", "Anna/c.jpg"}},
          {"Ben", {"Ben/x.jpg", "Ben/y.jpg"}}}},
        {"two folders of one camera by its serial number are one camera, the first folder's",
         {{"Card1", {{"Card1/IMG_0001.JPG", kCanon}}},
          {"Phone", {{"Phone/IMG_5000.HEIC", kPhone}}},
          {"Card2", {{"Card2/IMG_0100.JPG", kCanon}, {"Card2/IMG_0101.JPG", kNone}}}},
         {{"Card1", {"Card1/IMG_0001.JPG", "Card2/IMG_0100.JPG", "Card2/IMG_0101.JPG"}},
          {"Phone", {"Phone/IMG_5000.HEIC"}}}},
        {"the same model without a serial number stays apart: two friends may own one",
         {{"Anna", {{"Anna/DSC_1.NEF", kNikon}}}, {"Ben", {{"Ben/DSC_1.NEF", kNikon}}}},
         {{"Anna", {"Anna/DSC_1.NEF"}}, {"Ben", {"Ben/DSC_1.NEF"}}}},
        {"the same model with another serial number stays apart",
         {{"Anna", {{"Anna/1.JPG", kCanon}}},
          {"Ben", {{"Ben/1.JPG", {"Canon", "Canon EOS 80D", "999"}}}}},
         {{"Anna", {"Anna/1.JPG"}}, {"Ben", {"Ben/1.JPG"}}}},
        {"a camera met again in a folder of several keeps its first folder's name; the folder "
         "still holds two cameras",
         {{"Anna", {{"Anna/IMG_1.JPG", kCanon}}},
          {"Party", {{"Party/DSC_1.NEF", kNikon}, {"Party/IMG_2.JPG", kCanon}}}},
         {{"Anna", {"Anna/IMG_1.JPG", "Party/IMG_2.JPG"}},
          {"Party (NIKON D7100)", {"Party/DSC_1.NEF"}}}},
    };
    // Each row's description goes into the failure message, so a failing case names itself.
    for (const Row& row : rows)
        EXPECT_EQ(Group(row.folders), row.expected) << row.what;
}

// The camera as people know it: the maker is left out where the model already names it.
TEST(EventCameras, CameraText) {
    struct Row {
        CameraIdentity identity;
        const char* text;
    };
    // The rows agree with leaving the maker out only where its first word equals the model's first
    // word, ignoring case. So samsung before SAMSUNG goes and NIKON CORPORATION before NIKON D7100
    // goes, but Canon before Canonet stays.
    const Row rows[] = {
        {{"Canon", "Canon EOS 80D", "1"}, "Canon EOS 80D"},
        {{"NIKON CORPORATION", "NIKON D7100", ""}, "NIKON D7100"},
        {{"SONY", "ILCE-7M3", ""}, "SONY ILCE-7M3"},
        {{"Apple", "iPhone 13", ""}, "Apple iPhone 13"},
        {{"samsung", "SAMSUNG SM-G991B", ""}, "SAMSUNG SM-G991B"},
        {{"Canon", "Canonet QL17", ""}, "Canon Canonet QL17"},
        {{"", "X100V", ""}, "X100V"},
        {{"FUJIFILM", "", ""}, "FUJIFILM"},
        {{"", "", "123"}, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CameraText(row.identity), row.text) << row.text;
}

// A report names the camera wherever its files record it, also alone in its folder.
TEST(EventCameras, DescribedName) {
    // Ben's folder holds one camera whose identity is known, Anna's one file records none, and
    // Party splits into three cameras, five in all.
    const std::vector<EventCamera> cameras = GroupEventCameras(
        {{"Ben/", {{"Ben/1.JPG", {"SONY", "ILCE-7M3", ""}}}},
         {"Anna", {{"Anna/1.JPG", kNone}}},
         {"Party", {{"Party/1.JPG", kNone}, {"Party/2.JPG", kNikon}, {"Party/3.JPG", kPhone}}}});
    ASSERT_EQ(cameras.size(), 5u);
    EXPECT_EQ(DescribedName(cameras[0]), "Ben (SONY ILCE-7M3)");
    EXPECT_EQ(DescribedName(cameras[1]), "Anna");
    EXPECT_EQ(DescribedName(cameras[2]), "Party (no camera recorded)");
    EXPECT_EQ(DescribedName(cameras[3]), "Party (NIKON D7100)");
    // In a folder of several cameras the stored name already carries the camera, so DescribedName
    // adds nothing to it.
    EXPECT_EQ(cameras[3].name, DescribedName(cameras[3]));
}

TEST(EventCameras, RecordedIdentityLeavesOutPadding) {
    // The maker is a 9-byte string, so its trailing NULs are kept. Spaces and NULs are cut from
    // each field, and a field of padding alone becomes empty.
    EXPECT_EQ(RecordedIdentity(std::string(" Canon \0\0", 9), "EOS", ""),
              (CameraIdentity{"Canon", "EOS", ""}));
    EXPECT_EQ(RecordedIdentity("  ", std::string("\0", 1), ""), CameraIdentity{});
}

} // namespace
} // namespace stampwright
