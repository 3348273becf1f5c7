/*
 * Runs the built command-line program through the shell and checks its exit codes, output, error
 * text and the files it leaves. Each test gets three temporary folders: one for the redirected
 * standard streams, one for the photos, and one passed as XDG_STATE_HOME so that it starts with
 * state of its own. TZ=UTC makes names derived from file times the same on every machine. The last
 * tests reduce --help and the man page to one outline of options and section titles and compare
 * the two.
 */
#include "file_fixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace stampwright::cli {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

// Runs the real program through the shell, with standard input, output and error in files.
class CliProgramTest : public ::testing::Test {
protected:
    // The input file is written even when empty, so the program never reads the test's own
    // standard input. Arguments stay unquoted so a test can pass several options or quote a path
    // itself. A status that is no normal exit gives -1.
    int Run(const std::string& arguments, const std::string& input = "") {
        std::ofstream(m_io / "in", std::ios::binary) << input;
        const std::string command = "TZ=UTC XDG_STATE_HOME='" + m_state.Path().string() +
                                    "' '" STAMPWRIGHT_CLI "' " + arguments + " <'" + (m_io / "in") +
                                    "' >'" + (m_io / "out") + "' 2>'" + (m_io / "err") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() { return ReadFile(m_io / "out"); }
    std::string Errors() { return ReadFile(m_io / "err"); }

    TempDir m_io;
    TempDir m_dir;
    TempDir m_state;
};

TEST_F(CliProgramTest, BadUsageExitsTwoWithOneLineOnStandardError) {
    for (const char* arguments :
         {"--shift 25:00:00", "--shift 1:60:0", "--shift abc", "--bogus", "--initials"}) {
        // The cases are an hour of 25, a minute of 60, a non-number, an unknown option and an
        // option missing its value.
        EXPECT_EQ(Run(arguments), 2) << arguments;
        const std::string errors = Errors();
        EXPECT_EQ(errors.rfind("stampwright-cli: ", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(Output(), "");
    }
}

TEST_F(CliProgramTest, RenamesFromStandardInputAndExitsZero) {
    WriteFile(m_dir / "DSC01234.jpg", "photo", Utc(2008, 7, 12, 15, 28, 2));
    // A shift of +0:2:10 moves 15:28:02 to 15:30:12. The number from the old name is kept after
    // the initials.
    EXPECT_EQ(Run("--rename --shift +0:2:10", (m_dir / "DSC01234.jpg") + "\n"), 0);
    EXPECT_EQ(ReadFile(m_dir / "20080712_153012_MV_01234.jpg"), "photo");
    const std::string output = Output();
    EXPECT_NE(output.find("\nRenamed \"" + (m_dir / "DSC01234.jpg") +
                          "\" to 20080712_153012_MV_01234.jpg.\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(Errors(), "") << "no progress line when standard error is no terminal";
}

TEST_F(CliProgramTest, RenameRunsAreListedAndTakenBackNewestFirstOnce) {
    WriteFile(m_dir / "DSC01234.jpg", "one", Utc(2008, 7, 12, 15, 28, 2));
    WriteFile(m_dir / "IMG_0042.JPG", "two", Utc(2008, 7, 12, 15, 28, 3));
    ASSERT_EQ(Run("--rename", (m_dir / "DSC01234.jpg") + "\n"), 0);
    ASSERT_EQ(Run("--rename --shift 1:0:0 '" + (m_dir / "IMG_0042.JPG") + "'"), 0);
    // Each run is listed as an id and a time, followed by this line. The sample string on the next
    // check only supplies their length.
    const std::string line = "  1 renamed  " + m_dir.Path().string() + "/  not taken back\n";
    EXPECT_EQ(Run("--runs"), 0);
    std::string runs = Output();
    EXPECT_EQ(runs.size(),
              2 * (std::string("20261212-143000-000  2026-12-12 14:30:00").size() + line.size()))
        << runs;
    EXPECT_EQ(runs.substr(runs.size() - line.size()), line) << runs;
    // The line must also appear before the last one, so both runs are listed.
    EXPECT_NE(runs.find(line), runs.size() - line.size()) << "both runs: " << runs;

    // The newest run, the shifted one, is taken back first: 15:28:03 plus an hour named the file
    // 20080712_162803.
    EXPECT_EQ(Run("--undo"), 0) << Errors();
    EXPECT_EQ(ReadFile(m_dir / "IMG_0042.JPG"), "two");
    EXPECT_NE(Output().find("\nRenamed \"" + (m_dir / "20080712_162803_MV_0042.JPG") +
                            "\" to IMG_0042.JPG.\n"),
              std::string::npos)
        << Output();
    EXPECT_EQ(Run("--undo"), 0) << Errors();
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"DSC01234.jpg", "IMG_0042.JPG"}));

    // With both runs taken back, a third undo exits 1. An id that names no run exits 2, like bad
    // usage.
    EXPECT_EQ(Run("--undo"), 1);
    EXPECT_NE(Errors().find("no run left to take back"), std::string::npos) << Errors();
    EXPECT_EQ(Run("--undo 19990101-000000-000"), 2);
    EXPECT_EQ(Run("--runs"), 0);
    runs = Output();
    EXPECT_EQ(runs.find("not taken back"), std::string::npos) << runs;
    // Both runs stay listed, each now marked as taken back.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 2) << runs;
    EXPECT_NE(runs.find("  1 renamed  " + m_dir.Path().string() + "/  taken back\n"),
              std::string::npos)
        << runs;
}

// A report without its header's line saying when it was made.
std::string WithoutRunTime(std::string report) {
    // Only the line's text is erased, not its newline, so both reports keep the same line count.
    const std::size_t start = report.find("REM output generated on ");
    if (start != std::string::npos)
        report.erase(start, report.find('\n', start) - start);
    return report;
}

TEST_F(CliProgramTest, LineFeedsForUnixToolsAndTheWindowsBytesWithCrlf) {
    WriteFile(m_dir / "DSC01234.jpg", "photo", Utc(2008, 7, 12, 15, 28, 2));
    const std::string list = (m_dir / "DSC01234.jpg") + "\n";
    EXPECT_EQ(Run("", list), 0);
    const std::string plain = Output();
    EXPECT_EQ(plain.find('\r'), std::string::npos) << plain;
    EXPECT_NE(plain.find("\"" + (m_dir / "20080712_152802_MV_01234.jpg") + "\"\n"),
              std::string::npos)
        << plain;
    EXPECT_EQ(Run("--crlf", list), 0);
    std::string windows = Output();
    EXPECT_NE(windows.find("\r\n"), std::string::npos);
    // Drops the carriage return of each CRLF pair so the Windows output can be compared with the
    // plain one.
    for (std::size_t at; (at = windows.find("\r\n")) != std::string::npos;)
        windows.erase(at, 1);
    // The two runs may fall in different seconds.
    EXPECT_EQ(WithoutRunTime(windows), WithoutRunTime(plain));
}

TEST_F(CliProgramTest, APreviewWhoseNewNamesClashSaysSoAndExitsOne) {
    const TimeValue shot = Utc(2008, 7, 12, 15, 28, 2);
    WriteFile(m_dir / "IMG_0001.JPG", "one", shot);
    WriteFile(m_dir / "DSC_0001.JPG", "same new name", shot);
    WriteFile(m_dir / "IMG_0002.JPG", "two", shot);
    WriteFile(m_dir / "20080712_152802_MV_0002.JPG", "there already", shot);
    WriteFile(m_dir / "IMG_0003.JPG", "three", shot);
    // Two clashes are planted. IMG_0001 and DSC_0001 map to one new name, and IMG_0002's new name
    // exists already. IMG_0003 clashes with nothing and must still be reported.
    const std::string list = (m_dir / "IMG_0001.JPG") + "\n" + (m_dir / "DSC_0001.JPG") + "\n" +
                             (m_dir / "IMG_0002.JPG") + "\n" + (m_dir / "IMG_0003.JPG") + "\n";
    for (const char* how : {"", "--script sh"}) {
        EXPECT_EQ(Run(how, list), 1) << how;
        const std::string errors = Errors();
        EXPECT_EQ(errors,
                  "stampwright-cli: name clash: \"" + (m_dir / "IMG_0001.JPG") + "\" and \"" +
                      (m_dir / "DSC_0001.JPG") + "\" would both be renamed to \"" +
                      (m_dir / "20080712_152802_MV_0001.JPG") +
                      "\"\nstampwright-cli: name clash: \"" + (m_dir / "IMG_0002.JPG") +
                      "\" would be renamed to \"" + (m_dir / "20080712_152802_MV_0002.JPG") +
                      "\", which is there already\n")
            << how;
        EXPECT_NE(Output().find("IMG_0003.JPG"), std::string::npos) << "the report goes on";
    }
    // Neither run renamed anything, and a list without the clashing files exits 0.
    EXPECT_EQ(m_dir.Names().size(), 5u);
    EXPECT_EQ(Run("", (m_dir / "IMG_0003.JPG") + "\n"), 0) << Errors();
}

TEST_F(CliProgramTest, VersionIsPrinted) {
    EXPECT_EQ(Run("--version"), 0);
    EXPECT_EQ(Output(), "stampwright-cli 1.0\n");
}

TEST_F(CliProgramTest, HelpNamesEveryOption) {
    EXPECT_EQ(Run("--help"), 0);
    for (const char* option :
         {"--rename", "--shift", "--initials", "standard input", "--runs", "--undo", "--time-from",
          "--video-times", "--set-times", "--clock", "--version", "--match-clocks", "--evidence"})
        EXPECT_NE(Output().find(option), std::string::npos) << option;
}

// The options as --help lists them ("  --name ..." lines), and the paragraphs after them by
// the word before their first colon.
std::vector<std::string> HelpOutline(const std::string& help) {
    std::vector<std::string> outline;
    std::istringstream lines(help);
    bool paragraphStarts = false;
    // The loop's step records whether this line was empty, so a colon line counts only as a
    // paragraph's first line. An option line gives the text from its dash to the first space or
    // comma.
    for (std::string line; std::getline(lines, line); paragraphStarts = line.empty()) {
        if (line.starts_with("  -"))
            outline.push_back(line.substr(2, line.find_first_of(" ,", 2) - 2));
        else if (paragraphStarts && line.find(':') != std::string::npos)
            outline.push_back(line.substr(0, line.find(':')));
    }
    return outline;
}

// The same from the man page: each option of OPTIONS, then the titles of the sections that
// follow up to EXIT STATUS.
std::vector<std::string> ManOutline(const std::string& page) {
    std::vector<std::string> outline;
    std::istringstream lines(page);
    bool options = false;
    bool afterTp = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH")) {
            std::string title = line.substr(4);
            std::erase(title, '"');
            if (title == "OPTIONS") {
                options = true;
                continue;
            }
            if (!options)
                continue;
            outline.push_back(title);
            if (title == "EXIT STATUS")
                break;
        }
        // Options come only from .B lines right after .TP, while the outline's last entry is no
        // multi-word title. Stripping backslashes and quotes turns the man page's escaped dashes
        // into plain ones.
        if (options && afterTp && line.starts_with(".B")) {
            std::string option = line.substr(line.find(' ') + 1);
            option = option.substr(0, option.find(' '));
            std::erase(option, '\\');
            std::erase(option, '"');
            if (outline.empty() || outline.back().find(' ') == std::string::npos)
                outline.push_back(option);
        }
        // Set after the checks, so the next line sees whether the line before it was .TP.
        afterTp = line == ".TP";
    }
    return outline;
}

TEST_F(CliProgramTest, HelpAndManPageSayTheSameInTheSameOrder) {
    EXPECT_EQ(Run("--help"), 0);
    const std::vector<std::string> help = HelpOutline(Output());
    std::vector<std::string> man = ManOutline(ReadFile(STAMPWRIGHT_CLI_MAN_PAGE));
    // Man titles are upper case. Multi-word titles, and non-option words longer than two letters,
    // are lowered after their first letter so that they match --help's paragraph words.
    for (std::string& title : man)
        if (title.find(' ') != std::string::npos || (title.size() > 2 && title[0] != '-')) {
            std::transform(title.begin() + 1, title.end(), title.begin() + 1,
                           [](unsigned char c) { return std::tolower(c); });
        }
    EXPECT_EQ(help, man);
    // A minimum size stops two empty or cut-short outlines from passing as equal.
    EXPECT_GE(help.size(), 18u);
}

} // namespace
} // namespace stampwright::cli
