#include "file_fixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

struct Ran {
    int status;
    std::string errors;
};

// Runs a shell command, its standard error kept.
Ran RunShell(const std::string& command, const TempDir& io) {
    const int status = std::system((command + " >/dev/null 2>'" + (io / "err") + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "err")};
}

// The shared objects a file brings into a process, as the dynamic loader resolves its
// dynamic section and theirs.
std::string LoadedLibraries(const fs::path& file) {
    const TempDir io;
    const int status = std::system(("ldd '" + file.string() + "' >'" + (io / "out") + "'").c_str());
    EXPECT_EQ(status, 0) << file;
    return ReadFile(io / "out");
}

const fs::path kProgram = STAMPWRIGHT_CLI;
const fs::path kMetadataPart = kProgram.parent_path() / "stampwright-metadata.so";
const fs::path kMatchingPart = kProgram.parent_path() / "stampwright-matching.so";

constexpr std::array<const char*, 9> kMatchingStack = {"libopencv", "libavcodec",    "libavformat",
                                                       "libavutil", "libswresample", "libfftw",
                                                       "libheif",   "libjpeg",       "libtbb"};

// Renames, previews and undo start with the C++ runtime alone; reading recorded times adds
// exiv2 and MediaInfoLib, and only matching brings OpenCV, libav, FFTW and the decoders.
TEST(ProgramParts, EachRunLoadsOnlyWhatItUses) {
    const std::array<const char*, 2> metadataLibraries = {"libexiv2", "libmediainfo"};
    const std::string program = LoadedLibraries(kProgram);
    const std::string metadata = LoadedLibraries(kMetadataPart);
    // The evidence captions' font renderer, which the desktop program's Qt loads on its own.
    std::vector<const char*> matchingLibraries(kMatchingStack.begin(), kMatchingStack.end());
    matchingLibraries.push_back("libfreetype");
    for (const char* library : matchingLibraries) {
        EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
        EXPECT_EQ(metadata.find(library), std::string::npos) << library << " in\n" << metadata;
    }
    for (const char* library : metadataLibraries) {
        EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
        EXPECT_NE(metadata.find(library), std::string::npos) << library << " missing";
    }
    const std::string matching = LoadedLibraries(kMatchingPart);
    EXPECT_NE(matching.find("libopencv_features2d"), std::string::npos);
    EXPECT_NE(matching.find("libfreetype"), std::string::npos);
}

#ifdef STAMPWRIGHT_DESKTOP
// The desktop program starts with Qt, the engine and the metadata readers; its window of an
// event's cameras starts the tool to match them, so the window's process never loads the
// matching stack.
TEST(ProgramParts, TheDesktopProgramLeavesMatchingToTheTool) {
    const std::string desktop = LoadedLibraries(STAMPWRIGHT_DESKTOP);
    for (const char* library : kMatchingStack)
        EXPECT_EQ(desktop.find(library), std::string::npos) << library << " in\n" << desktop;
    EXPECT_NE(desktop.find("libQt6Widgets"), std::string::npos) << desktop;
}
#endif

// A program installed without its parts, or with a damaged one, still renames; a run that
// needs a missing part says which and where it looked, and changes nothing.
TEST(ProgramParts, AMissingOrBrokenPartStopsOnlyTheRunsThatNeedIt) {
    const TempDir installed;
    const TempDir photos;
    const TempDir io;
    const fs::path program = installed.Path() / "stampwright-cli";
    fs::copy_file(kProgram, program);
    WriteFile(photos / "IMG_0001.JPG", "x", Utc(2008, 7, 12, 13, 28, 2));
    const std::string run = "cd '" + photos.Path().string() + "' && TZ=UTC XDG_STATE_HOME='" +
                            installed.Path().string() + "' '" + program.string() + "' ";
    const auto expectRuns = [&](const std::string& arguments) {
        const Ran ran = RunShell(run + arguments, io);
        EXPECT_EQ(ran.status, 0) << arguments << ": " << ran.errors;
    };
    const auto expectRefused = [&](const std::string& arguments, const std::string& said) {
        const Ran ran = RunShell(run + arguments, io);
        EXPECT_EQ(ran.status, 2) << arguments;
        EXPECT_NE(ran.errors.find(said), std::string::npos) << arguments << ": " << ran.errors;
        EXPECT_EQ(photos.Names(), std::vector<std::string>{"IMG_0001.JPG"}) << arguments;
    };

    expectRuns("--version");
    expectRuns("IMG_0001.JPG");
    expectRefused("--rename --time-from shot IMG_0001.JPG",
                  "stampwright-metadata.so is not installed (looked in " +
                      installed.Path().string() + "/stampwright-metadata.so");
    expectRefused("--match-clocks . ..", "stampwright-metadata.so is not installed");

    fs::copy_file(kMetadataPart, installed.Path() / "stampwright-metadata.so");
    expectRefused("--match-clocks . ..", "stampwright-matching.so is not installed");
    WriteFile(installed / "stampwright-matching.so", "not a library", Utc(2020, 1, 1, 0, 0, 0));
    expectRefused("--match-clocks . ..", "stampwright-matching.so could not be loaded");
    expectRuns("--rename IMG_0001.JPG");
    EXPECT_EQ(photos.Names(), std::vector<std::string>{"20080712_132802_MV_0001.JPG"});
}

} // namespace
} // namespace stampwright::cli
