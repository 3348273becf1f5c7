/*
 * Exercises TakeBackRun, which undoes the renames recorded in a JournalContents on a real
 * temporary folder through PosixFileSystem. It writes one report line for each change it acts on
 * and returns counts of changes restored and left. The fixture renames files the way a run would
 * and records each change with the file's identity before it moves. Tests can then disturb files
 * and see which changes are undone, which are left with a reason, and that nothing else moves.
 */
#include "file_fixture.h"
#include "posix_file_system.h"
#include "take_back.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace stampwright {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

class TakeBackTest : public ::testing::Test {
protected:
    // Renames `from` to `to` as a run would, recording the change.
    void Renamed(const std::string& from, const std::string& to) {
        // The identity is looked up before the rename, while the file still sits at `from`. A
        // failed rename is a fatal failure.
        m_run.changes.push_back({m_fileSystem.Lookup(from).identity, from, to, std::nullopt});
        ASSERT_EQ(m_fileSystem.RenameWithoutReplacing(from, to), 0);
    }
    // A change recorded whose rename was never made.
    void RecordedOnly(const std::string& from, const std::string& to) {
        // This stands for a run stopped after writing its journal line but before renaming, so the
        // file is still at `from`.
        m_run.changes.push_back({m_fileSystem.Lookup(from).identity, from, to, std::nullopt});
    }
    TakeBackCount TakeBack() { return TakeBackRun(m_run, m_fileSystem, m_report); }

    TempDir m_dir;
    PosixFileSystem m_fileSystem;
    JournalContents m_run;
    ReportText m_report;
};

TEST_F(TakeBackTest, NewestChangeFirstBackToTheOldNames) {
    WriteFile(m_dir / "a.jpg", "a", kShot);
    WriteFile(m_dir / "b.jpg", "b", kShot);
    Renamed(m_dir / "a.jpg", m_dir / "x.jpg");
    Renamed(m_dir / "x.jpg", m_dir / "y.jpg"); // the same file renamed twice in one run
    Renamed(m_dir / "b.jpg", m_dir / "a.jpg"); // takes the first file's old name
    // Changes are undone newest first. a.jpg goes back to b.jpg, which frees a.jpg before y.jpg
    // returns to x.jpg and x.jpg to a.jpg. Undoing x.jpg to a.jpg any earlier would meet b's file
    // at a.jpg.
    const TakeBackCount count = TakeBack();
    EXPECT_EQ(count.restored, 3u);
    EXPECT_EQ(count.left, 0u);
    EXPECT_EQ(ReadFile(m_dir / "a.jpg"), "a");
    EXPECT_EQ(ReadFile(m_dir / "b.jpg"), "b");
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // Each line names the file's current full path and only the base of its old name, in the order
    // the changes were undone.
    EXPECT_EQ(m_report, "Renamed \"" + (m_dir / "a.jpg") + "\" to b.jpg.\r\n" + "Renamed \"" +
                            (m_dir / "y.jpg") + "\" to x.jpg.\r\n" + "Renamed \"" +
                            (m_dir / "x.jpg") + "\" to a.jpg.\r\n");
}

TEST_F(TakeBackTest, AChangeNeverMadeNeedsNothing) {
    WriteFile(m_dir / "a.jpg", "a", kShot);
    RecordedOnly(m_dir / "a.jpg", m_dir / "x.jpg");
    const TakeBackCount count = TakeBack();
    // The file is still under its old name, so the change counts as neither restored nor left and
    // nothing is reported.
    EXPECT_EQ(count.restored + count.left, 0u);
    EXPECT_EQ(m_report, "");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"a.jpg"});
}

TEST_F(TakeBackTest, WhatIsNoLongerTheRenamedFileIsLeftAndNamed) {
    struct Row {
        const char* what;
        std::function<void(const std::string& newPath)> meanwhile;
        std::string line; // how the report begins for it
    };
    // The first three rows change the renamed file so its identity no longer matches the record,
    // and it is left where it is. The "deleted and replaced" row shows the match cannot rest on
    // the inode number alone. A missing file cannot be taken back, and an old name taken by
    // another file makes the rename fail rather than replace that file. Each case counts as one
    // change left and begins its report line as given.
    const Row rows[] = {
        {"content grew", [](const std::string& path) { std::ofstream(path, std::ios::app) << "+"; },
         "Left \""},
        {"time changed", [](const std::string& path) { testing::SetModified(path, kShot + 1); },
         "Left \""},
        {"deleted and replaced",
         [](const std::string& path) {
             std::filesystem::remove(path); // its inode number often comes straight back
             WriteFile(path, "another", kShot);
         },
         "Left \""},
        {"gone", [](const std::string& path) { std::filesystem::remove(path); },
         "Could not take back \""},
        {"old name taken meanwhile",
         [this](const std::string&) { WriteFile(m_dir / "a.jpg", "other", kShot); },
         "Failed to rename \""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The run, the report and the folder's files are cleared for each row, so rows do not see
        // each other's files.
        m_run = {};
        m_report.clear();
        WriteFile(m_dir / "a.jpg", "a", kShot);
        Renamed(m_dir / "a.jpg", m_dir / "x.jpg");
        row.meanwhile(m_dir / "x.jpg");
        const std::vector<std::string> before = m_dir.Names();
        const TakeBackCount count = TakeBack();
        EXPECT_EQ(count.restored, 0u) << row.what;
        EXPECT_EQ(count.left, 1u) << row.what;
        EXPECT_EQ(m_report.rfind(row.line, 0), 0u) << row.what << ": " << m_report;
        // Whatever the reason, the folder holds the same names after the attempt as before it.
        EXPECT_EQ(m_dir.Names(), before) << row.what << ": nothing moves";
        for (const std::string& name : before)
            std::filesystem::remove(m_dir / name);
    }
}

TEST_F(TakeBackTest, APhotoCopyLeftByAKillGoesAndThePhotoStays) {
    WriteFile(m_dir / "a.jpg", "old photo", kShot);
    WriteFile(m_dir / ".a.jpg.stampwright-new", "corrected photo", kShot);
    WriteFile(m_dir / "b.jpg", "old photo", kShot);
    WriteFile(m_dir / ".b.jpg.stampwright-new", "someone else's file", kShot);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const std::string path = m_dir / name;
        JournalChange change{m_fileSystem.Lookup(path).identity, path, path, std::nullopt};
        // The copy the run wrote; for b.jpg another file took its name since.
        const std::string copy = m_dir / std::string(".a.jpg.stampwright-new");
        // Old and new paths are the same because this change only rewrote the photo. `written`
        // records the copy's identity and its one edit of "old" to "corrected".
        change.written =
            RecordedWrite{m_fileSystem.Lookup(copy).identity, {{0, "old", "corrected"}}};
        m_run.changes.push_back(change);
    }
    const TakeBackCount count = TakeBack();
    // The copy that matches the recorded identity, .a.jpg's, is removed without counting as
    // restored or left. b.jpg's copy has a different identity and stays, and both photos keep
    // their old content.
    EXPECT_EQ(count.restored + count.left, 0u) << m_report;
    EXPECT_EQ(m_dir.Names(),
              (std::vector<std::string>{".b.jpg.stampwright-new", "a.jpg", "b.jpg"}));
    EXPECT_EQ(ReadFile(m_dir / "a.jpg"), "old photo");
}

} // namespace
} // namespace stampwright
