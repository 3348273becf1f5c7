/*
 * Checks that NameClashes finds every new name that would collide, either with another new name in
 * the run or with a file already on disk. Paths are resolved against the folder "/d". Each row
 * feeds its renames in run order, then compares the found messages, in order, against expected
 * fragments. The lister callback stands in for the disk, and the test also checks that no folder
 * is listed more than once.
 */
#include "name_clashes.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace stampwright {
namespace {

// One file of a run as the preview finds it: its path and new path, in run order.
struct Rename {
    std::string path;
    std::string newPath;
};

TEST(NameClashes, NewNamesThatWouldFailWithFileExists) {
    struct Row {
        const char* what;
        std::vector<Rename> renames;
        // A path counts as being in a folder when it starts with that folder plus "/". The
        // callback hands out only the name after that prefix.
        std::set<std::string> onDisk;     // absolute paths that exist before the run
        std::vector<std::string> clashes; // a piece of each line, in order
    };
    // The order of a row's renames matters: a name already on disk is freed only by a rename
    // earlier in the run. A relative path and its absolute "/d/..." form name the same file, so
    // listing one file twice is no clash.
    const Row rows[] = {
        {"distinct names", {{"a.jpg", "x.jpg"}, {"b.jpg", "y.jpg"}}, {"/d/a.jpg", "/d/b.jpg"}, {}},
        {"two files one name",
         {{"a.jpg", "x.jpg"}, {"b.jpg", "x.jpg"}, {"c.jpg", "x.jpg"}},
         {},
         {"\"a.jpg\" and \"b.jpg\" would both be renamed to \"x.jpg\"",
          "\"a.jpg\" and \"c.jpg\" would both"}},
        {"relative and absolute name the same file",
         {{"a.jpg", "x.jpg"}, {"/d/b.jpg", "/d/x.jpg"}},
         {},
         {"would both be renamed to \"/d/x.jpg\""}},
        {"another folder is no clash", {{"a.jpg", "x.jpg"}, {"/e/a.jpg", "/e/x.jpg"}}, {}, {}},
        {"a file already there", {{"a.jpg", "x.jpg"}}, {"/d/x.jpg"}, {"which is there already"}},
        {"renamed away first", {{"x.jpg", "y.jpg"}, {"a.jpg", "x.jpg"}}, {"/d/x.jpg"}, {}},
        {"renamed away only later",
         {{"a.jpg", "x.jpg"}, {"x.jpg", "y.jpg"}},
         {"/d/x.jpg"},
         {"there already"}},
        {"already has its new name", {{"x.jpg", "x.jpg"}}, {"/d/x.jpg"}, {"has its new name"}},
        {"listed twice", {{"a.jpg", "x.jpg"}, {"/d/a.jpg", "/d/x.jpg"}}, {}, {}},
    };
    for (const Row& row : rows) {
        std::map<std::string, int> listings; // folder -> how often it was listed
        // The lister gets a folder and reports each name in it through `onName`. The count per
        // folder backs the "listed once" check below.
        NameClashes clashes("/d", [&](const std::string& folder, const auto& onName) {
            ++listings[folder];
            for (const std::string& path : row.onDisk)
                if (path.starts_with(folder + "/"))
                    onName(std::string_view(path).substr(folder.size() + 1));
        });
        for (const Rename& rename : row.renames)
            clashes.Add(rename.path, rename.newPath);
        const std::vector<std::string> found = clashes.Find();
        for (const auto& [folder, count] : listings)
            EXPECT_EQ(count, 1) << row.what << ": " << folder << " listed once";
        // The clash count is checked first, so that the indexed loop below stays in range.
        ASSERT_EQ(found.size(), row.clashes.size()) << row.what;
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(found[i].find(row.clashes[i]), std::string::npos)
                << row.what << ": " << found[i];
    }
}

} // namespace
} // namespace stampwright
