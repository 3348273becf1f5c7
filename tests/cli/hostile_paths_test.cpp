/*
 * Checks that the CLI renames files with hostile names exactly as given. Paths arrive three ways:
 * as arguments, as NUL-separated standard input, or through a generated sh script that is then
 * run. HostileFolder builds the tree of named files and decoys and predicts both the original and
 * the renamed listing. SetUp builds that tree afresh, and each test runs the program with separate
 * working and state folders. Each test then compares the whole tree and checks that no shell
 * substitution created a "pwned" file.
 */
#include "file_fixture.h"
#include "program_runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

// The renamed names expected in Renamed begin with 20080712_152802, taken from this time.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// Every file under `root`, by its path below it.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(root).string());
    return files;
}

// Names that a list, a shell or a careless script would take apart. Each named file has a
// serial of its own, so that the new names differ; the decoys are what a cut or split name
// would turn into, and must stay as they are.
struct HostileFolder {
    std::vector<std::string> named; // below the folder
    std::vector<std::string> serials;
    std::vector<std::string> decoys;

    HostileFolder() {
        std::string deep;
        // 19 levels of 208 characters plus a slash come to 3971 characters, so the full deep path
        // passes the 4000 checked in the first test. Each single component stays under the usual
        // 255-byte name limit.
        for (int level = 0; level < 19; ++level)
            deep += std::string(208, static_cast<char>('a' + level)) + "/";
        const std::pair<std::string, std::string> files[] = {
            {" a1.jpg", "1"},
            {"b2.jpg ", "2"},
            {"x3\ny3.jpg", "3"},
            {"c\r4.jpg", "4"},
            {"\tt5.jpg", "5"},
            {"q'6\" \".jpg", "6"},
            {"$HOME 7.jpg", "7"},
            {"`touch pwned` 8.jpg", "8"},
            {"$(touch pwned) 9.jpg", "9"},
            {"\x80\xff\xc3\xa9 10.jpg", "10"},
            {"-n 11.jpg", "11"},
            {deep + "long 12.jpg", "12"},
        };
        for (const auto& [name, serial] : files) {
            named.push_back(name);
            serials.push_back(serial);
        }
        // These are what splitting at a space, newline, carriage return or tab, or dropping a
        // leading "-n", would turn a named file into. Because they exist, a cut name would hit a
        // real file and show up in the tree.
        decoys = {"a1.jpg", "b2.jpg", "x3", "y3.jpg", "c", "4.jpg", "t5.jpg", "11.jpg"};
    }

    void Make(const fs::path& root) const {
        // Clearing first lets Make be called again after a run has already renamed everything, as
        // the NUL test does for each option.
        fs::remove_all(root);
        for (const std::string& name : named) {
            fs::create_directories((root / name).parent_path());
            // Each file holds its own name, so no two contents are alike.
            WriteFile(root / name, name, kShot);
        }
        for (const std::string& name : decoys)
            WriteFile(root / name, "decoy", kShot);
    }

    std::set<std::string> Originals() const {
        std::set<std::string> files(decoys.begin(), decoys.end());
        files.insert(named.begin(), named.end());
        return files;
    }

    std::set<std::string> Renamed() const {
        std::set<std::string> files(decoys.begin(), decoys.end());
        for (std::size_t i = 0; i < named.size(); ++i) {
            const std::string& name = named[i];
            // For a flat name rfind gives npos, and npos + 1 wraps to 0, so the folder is empty.
            // For the deep name it keeps everything up to the last slash.
            const std::string folder = name.substr(0, name.rfind('/') + 1);
            // The extension is taken from the last dot: "q'6\" \".jpg" gives
            // 20080712_152802_MV_6.jpg.
            files.insert(folder + "20080712_152802_MV_" + serials[i] +
                         name.substr(name.rfind('.')));
        }
        return files;
    }

    std::vector<std::string> Paths(const fs::path& root) const {
        std::vector<std::string> paths;
        for (const std::string& name : named)
            paths.push_back((root / name).string());
        return paths;
    }
};

class HostilePathsTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder.Make(m_files.Path()); }

    // Every named file, and only it, has its new name; no name was run by a shell.
    void ExpectOnlyTheNamedRenamed(const std::string& how) {
        EXPECT_EQ(Tree(m_files.Path()), m_folder.Renamed()) << how;
        // The backtick and $(...) names would create "pwned" in the working folder if a shell ran
        // them. That is why both folders are checked.
        EXPECT_FALSE(fs::exists(m_work / "pwned")) << how;
        EXPECT_FALSE(fs::exists(m_files / "pwned")) << how;
    }

    HostileFolder m_folder;
    TempDir m_files;
    TempDir m_work; // the working folder, apart from the files
    TempDir m_state;
};

TEST_F(HostilePathsTest, EachArgumentIsOnePathAsGiven) {
    std::vector<std::string> arguments = {"--rename", "--"};
    for (const std::string& path : m_folder.Paths(m_files.Path()))
        arguments.push_back(path);
    // Confirms the deep argument really is this long, so long arguments are covered.
    ASSERT_GE(arguments.back().size(), 4000u);
    const Program run = RunProgram(arguments, "", m_work.Path(), m_state.Path());
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    ExpectOnlyTheNamedRenamed("arguments");
}

TEST_F(HostilePathsTest, NulSeparatedStandardInputKeepsEachPathExact) {
    std::string list;
    for (const std::string& path : m_folder.Paths(m_files.Path()))
        list += path + '\0';
    for (const char* option : {"-0", "--null"}) {
        // The previous option's run renamed the files, so the originals are rebuilt first.
        m_folder.Make(m_files.Path());
        const Program run = RunProgram({"--rename", option}, list, m_work.Path(), m_state.Path());
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        ExpectOnlyTheNamedRenamed(option);
    }
}

TEST_F(HostilePathsTest, ShellScriptRenamesTheSameFilesAndExpandsNothing) {
    std::string list;
    for (const std::string& path : m_folder.Paths(m_files.Path()))
        list += path + '\0';
    const Program script =
        RunProgram({"--script", "sh", "-0"}, list, m_work.Path(), m_state.Path());
    EXPECT_EQ(script.status, 0) << script.errors;
    // A match at position 0 means the output starts with the shebang.
    EXPECT_EQ(script.output.rfind("#!/bin/sh\n", 0), 0u) << script.output;
    EXPECT_EQ(Tree(m_files.Path()), m_folder.Originals()) << "writing the script changes nothing";

    const TempDir fresh;
    std::ofstream(fresh / "rename.sh", std::ios::binary) << script.output;
    const std::string command =
        "cd '" + fresh.Path().string() + "' && HOME=/nonexistent sh " + "rename.sh >out 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(fresh / "out");
    EXPECT_EQ(ReadFile(fresh / "out"), "");
    // The cd makes this folder the one where a substituted command would write.
    EXPECT_FALSE(fs::exists(fresh / "pwned"));
    ExpectOnlyTheNamedRenamed("script");
}

} // namespace
} // namespace stampwright::cli
