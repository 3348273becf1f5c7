/*
 * Checks FolderCanBeWritten, which judges a folder path, existing or not, by whether it could be
 * made and written.
 */
#include "file_fixture.h"
#include "writable_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace stampwright;
using stampwright::testing::TempDir;
using stampwright::testing::WriteFile;

TEST(WritableFolder, MissingFoldersCountByTheNearestOneThatExists) {
    TempDir dir;
    WriteFile(dir / "file", "x", 0);
    ::mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::string folder;
        bool writable;
    };
    // A missing folder counts as writable through its nearest existing ancestor, here the
    // temporary folder. A file or fifo in the way, an empty path or a relative path is refused.
    const Case cases[] = {
        {dir.Path().string(), true},
        {dir / "missing/deeper/stampwright", true},
        {dir / "missing/", true},
        {dir / "file", false},             // a file where the folder should be
        {dir / "file/stampwright", false}, // a file on the way
        {dir / "fifo/stampwright", false},
        {"", false}, // neither XDG_STATE_HOME nor HOME
        {"relative/stampwright", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderCanBeWritten(c.folder), c.writable) << c.folder;
}
