/*
 * Runs the real program through --rename, --runs and --undo, each test with its own photo folder
 * and state folder, to check how runs are booked for undo. The fixture reads the --runs listing as
 * lines, newest run first, and takes a run's id from a line's first 19 characters. The cases cover
 * a folder moved after its run, runs that change nothing, sixty runs made by xargs, a run with a
 * failed rename, and a journal removed before it was taken back.
 */
#include "file_fixture.h"
#include "program_runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

// The runs are in UTC, so files renamed from this time carry 152802, as in
// 20080712_152802_MV_0009.JPG below.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// The cases where undo's books went wrong, through the real program as a user runs it.
class UndoBooksTest : public ::testing::Test {
protected:
    Program Cli(const std::vector<std::string>& arguments, const std::string& input = "") {
        return RunProgram(arguments, input, m_photos.Path(), m_state.Path());
    }
    // Splits the listing at each newline; any text after the last newline is dropped.
    std::vector<std::string> RunLines() {
        const std::string output = Cli({"--runs"}).output;
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(output.substr(start, end - start));
        return lines;
    }
    // Ids are 19 characters, as in 20000101-000000-000; at() throws when fewer runs are listed
    // than asked for.
    std::string RunId(std::size_t newest) { return RunLines().at(newest).substr(0, 19); }

    TempDir m_photos;
    TempDir m_state;
};

// A run whose folder was moved away cannot be undone; plain --undo keeps reporting it, twice over,
// rather than marking it taken back or falling back to the older run.
TEST_F(UndoBooksTest, AMovedFolderIsNotMarkedTakenBackAndNoOlderRunStandsIn) {
    fs::create_directories(m_photos / "older");
    fs::create_directories(m_photos / "trip");
    WriteFile(m_photos / "older/IMG_0009.JPG", "older", kShot);
    ASSERT_EQ(Cli({"--rename", "older/IMG_0009.JPG"}).status, 0);
    WriteFile(m_photos / "trip/IMG_0001.JPG", "one", kShot);
    WriteFile(m_photos / "trip/IMG_0002.JPG", "two", kShot);
    ASSERT_EQ(Cli({"--rename", "trip/IMG_0001.JPG", "trip/IMG_0002.JPG"}).status, 0);
    const std::string run = RunId(0);
    fs::rename(m_photos / "trip", m_photos / "moved");

    for (int attempt = 0; attempt < 2; ++attempt) {
        const Program undo = Cli({"--undo"});
        EXPECT_EQ(undo.status, 1);
        EXPECT_NE(undo.errors.find("2 changes of run " + run + " could not be taken back"),
                  std::string::npos)
            << undo.errors;
        EXPECT_NE(RunLines().at(0).find("2 renamed  " + m_photos.Path().string() +
                                        "/trip/  not taken back"),
                  std::string::npos)
            << RunLines().at(0);
    }
    EXPECT_EQ(ReadFile(m_photos / "older/20080712_152802_MV_0009.JPG"), "older")
        << "the older run was left alone";

    // Once the folder is back, the same run is undone by its id, then refused as taken back
    // already, and only then does plain --undo reach the older run.
    fs::rename(m_photos / "moved", m_photos / "trip");
    const Program undo = Cli({"--undo", run});
    EXPECT_EQ(undo.status, 0) << undo.errors;
    EXPECT_EQ(ReadFile(m_photos / "trip/IMG_0001.JPG"), "one");
    EXPECT_EQ(ReadFile(m_photos / "trip/IMG_0002.JPG"), "two");
    EXPECT_NE(RunLines().at(0).find("  taken back"), std::string::npos) << RunLines().at(0);
    EXPECT_NE(Cli({"--undo", run}).errors.find("was taken back already"), std::string::npos);
    EXPECT_EQ(Cli({"--undo"}).status, 0) << "now the older run";
    EXPECT_EQ(ReadFile(m_photos / "older/IMG_0009.JPG"), "older");
}

TEST_F(UndoBooksTest, ARunOfNothingLeavesNoRunToUndo) {
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    ASSERT_EQ(Cli({"--rename", "IMG_0001.JPG"}).status, 0);
    // With no file arguments and empty standard input nothing matches, and that run must not be
    // recorded.
    EXPECT_EQ(Cli({"--rename"}, "").status, 0) << "nothing matched";
    EXPECT_EQ(Cli({"--rename", "none/IMG_0001.JPG"}).status, 1);
    // Only the first rename is listed, so the --undo below gives IMG_0001.JPG its name back.
    EXPECT_EQ(RunLines().size(), 1u);
    EXPECT_EQ(Cli({"--undo"}).status, 0);
    EXPECT_EQ(ReadFile(m_photos / "IMG_0001.JPG"), "one");
}

TEST_F(UndoBooksTest, SixtyRunsOfXargsCanAllBeTakenBack) {
    std::string list;
    // 600 files fed to xargs ten at a time make 60 runs of the program, each booked on its own.
    for (int file = 0; file < 600; ++file) {
        const std::string name = "IMG_" + std::to_string(1000 + file) + ".JPG";
        WriteFile(m_photos / name, name, kShot);
        list += name + '\0';
    }
    // STAMPWRIGHT_CLI is pasted between string literals here, so it must expand to a string
    // literal.
    const std::string command = "cd '" + m_photos.Path().string() + "' && XDG_STATE_HOME='" +
                                m_state.Path().string() +
                                "' xargs -0 -n 10 '" STAMPWRIGHT_CLI "' --rename >/dev/null";
    const TempDir io;
    WriteFile(io / "list", list, kShot);
    ASSERT_EQ(std::system((command + " <'" + (io / "list") + "'").c_str()), 0);
    EXPECT_EQ(RunLines().size(), 60u);
    int undos = 0;
    // The loop stops at the first undo that fails, so 60 means each run was taken back once before
    // nothing was left.
    while (Cli({"--undo"}).status == 0)
        ++undos;
    EXPECT_EQ(undos, 60);
    const std::vector<std::string> names = m_photos.Names();
    ASSERT_EQ(names.size(), 600u);
    EXPECT_EQ(names.front(), "IMG_1000.JPG");
    EXPECT_EQ(names.back(), "IMG_1599.JPG");
}

TEST_F(UndoBooksTest, FailedRenamesAreCountedAsFailed) {
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    WriteFile(m_photos / "DSC_0001.JPG", "clash", kShot);
    WriteFile(m_photos / "IMG_0002.JPG", "two", kShot);
    // The middle rename fails, so the run exits 1 and is listed as 2 renamed and 1 failed; undo
    // then takes back just the two that were made.
    const Program run = Cli({"--rename", "IMG_0001.JPG", "DSC_0001.JPG", "IMG_0002.JPG"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(RunLines().at(0).find("  2 renamed, 1 failed  "), std::string::npos)
        << RunLines().at(0);
    EXPECT_EQ(Cli({"--undo"}).status, 0);
    EXPECT_NE(RunLines().at(0).find("  taken back"), std::string::npos) << RunLines().at(0);
    EXPECT_EQ(m_photos.Names(),
              (std::vector<std::string>{"DSC_0001.JPG", "IMG_0001.JPG", "IMG_0002.JPG"}));
}

TEST_F(UndoBooksTest, AJournalRemovedBeforeItWasTakenBackIsNamedOnce) {
    // Runs of long ago, never taken back; the oldest is beyond the newest 50 once one more
    // is made.
    const fs::path journals = m_state.Path() / "stampwright";
    fs::create_directories(journals);
    // Each seeded journal holds this head and one tab-separated change under /p/, the folder the
    // error names for its run.
    const std::string head = "stampwright undo journal 1\nrun\t0\t/\n";
    const std::string change = "R\t1\t2\t3\t4\t5\t/p/a.jpg\t/p/b.jpg\n";
    WriteFile(journals / "20000101-000000-000.journal", head + change, kShot);
    // Runs 1 to 49 are padded to two digits, e.g. run 7 gives 20000101-000007-000, for 50 old
    // journals in all.
    for (int run = 1; run < 50; ++run)
        WriteFile(journals / ("20000101-0000" + std::string(run < 10 ? "0" : "") +
                              std::to_string(run) + "-000.journal"),
                  head + change, kShot);
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    const Program run = Cli({"--rename", "IMG_0001.JPG"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("the journal of run 20000101-000000-000 (/p/) was removed"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("1 of its changes can no longer be taken back"), std::string::npos)
        << run.errors;
    // One newline means the removed journal is reported on a single line.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(RunLines().size(), 50u);
    WriteFile(m_photos / "IMG_0002.JPG", "two", kShot);
    const Program next = Cli({"--rename", "IMG_0002.JPG"});
    // The next run pushes 20000101-000001-000 beyond the newest 50 and names it, not the one
    // reported before.
    EXPECT_EQ(next.errors.find("20000101-000000-000"), std::string::npos) << "named once";
    EXPECT_NE(next.errors.find("20000101-000001-000"), std::string::npos) << next.errors;
}

} // namespace
} // namespace stampwright::cli
