/*
 * Tests how chosen files are added to a list and how the folder to browse next is remembered.
 * AddChosenPaths sorts the new paths with PathLessIgnoringCase, joins them with CRLF and appends
 * them to the list text. In these cases it resets the directory only when the list was empty
 * beforehand.
 */
#include "chosen_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

TEST(ChosenFiles, BrowseSortsIgnoringCaseAndRemembersTheDirectory) {
    std::string list;
    std::string directory = "old/";
    AddChosenPaths({"/Pics/B.jpg", "/Pics/a.jpg", "/Pics/C.JPG"}, list, directory);
    EXPECT_EQ(list, "/Pics/a.jpg\r\n/Pics/B.jpg\r\n/Pics/C.JPG");
    EXPECT_EQ(directory, "/Pics/");
}

TEST(ChosenFiles, ByteOrderOfTheCaseInsensitiveSort) {
    // Letters compare as lowercase, so '\\' (0x5C) and '_' (0x5F) sort before 'A', and UTF-8 bytes
    // above 0x7F sort after every ASCII letter.
    std::vector<std::string> paths = {"d/\xc3\xa9", "d/b", "d/_", "d/\\",
                                      "d/:",        "d/9", "d/.", "d/A"};
    std::sort(paths.begin(), paths.end(), PathLessIgnoringCase);
    EXPECT_EQ(paths, (std::vector<std::string>{"d/.", "d/9", "d/:", "d/\\", "d/_", "d/A", "d/b",
                                               "d/\xc3\xa9"}));
    // Paths that differ only in case are equivalent, so neither is less than the other; a shorter
    // prefix sorts first.
    EXPECT_FALSE(PathLessIgnoringCase("x/IMG.JPG", "x/img.jpg"));
    EXPECT_FALSE(PathLessIgnoringCase("x/img.jpg", "x/IMG.JPG"));
    EXPECT_TRUE(PathLessIgnoringCase("x/img", "x/IMG.jpg"));
}

TEST(ChosenFiles, AppendAddsLinesAndKeepsTheRememberedDirectory) {
    struct Row {
        std::string listBefore;
        std::string listAfter;
        std::string directoryAfter;
    };
    const Row rows[] = {
        {"/Pics/a.jpg", "/Pics/a.jpg\r\n/Other/z.jpg", "/Pics/"},
        // A list that ends in a line break gets an empty line, which a run ignores.
        {"/Pics/a.jpg\r\n", "/Pics/a.jpg\r\n\r\n/Other/z.jpg", "/Pics/"},
        // A list the user cleared by hand starts again from the new files.
        {"", "/Other/z.jpg", "/Other/"},
    };
    for (const Row& row : rows) {
        std::string list = row.listBefore;
        std::string directory = "/Pics/";
        AddChosenPaths({"/Other/z.jpg"}, list, directory);
        EXPECT_EQ(list, row.listAfter);
        EXPECT_EQ(directory, row.directoryAfter);
    }
}

TEST(ChosenFiles, PathWithoutSeparatorRemembersNoDirectory) {
    std::string list;
    std::string directory = "/Pics/";
    AddChosenPaths({"loose.jpg"}, list, directory);
    // A path with no separator has no folder part, so the remembered directory is cleared rather
    // than kept.
    EXPECT_EQ(directory, "");
}

} // namespace
} // namespace stampwright
