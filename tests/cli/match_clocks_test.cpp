#include "file_fixture.h"
#include "made_event.h"
#include "made_sound.h"
#include "program_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;
using testing::Fast;
using testing::kStart;
using testing::MakeCamera;
using testing::MakeEventMovie;
using testing::Moments;
using testing::ReadFile;
using testing::Reference;
using testing::Reset;
using testing::SetModified;
using testing::TempDir;
using testing::WriteFile;

// One camera's folder of made photos, each with the camera's time as its modification time,
// as a copy that kept the times leaves them (the made photos record no shooting time).
struct CameraFolder {
    TempDir folder;
    std::string name; // as the answers name it

    CameraFolder(const testing::CameraLook& look, const std::vector<testing::Shot>& shots)
        : name(folder.Path().string()) {
        for (const TimedFile& file : MakeCamera(folder, "photo", look, shots).files)
            SetModified(file.path, file.time);
    }
};

Program MatchClocks(const std::vector<std::string>& folders,
                    const std::vector<std::string>& options = {}) {
    const TempDir here;
    std::vector<std::string> arguments = {"--match-clocks"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), folders.begin(), folders.end());
    return RunProgram(arguments, "", here.Path(), here.Path());
}

// Every file below `root` with its size, modification time and content.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string& state = files[entry.path().string()];
        state = std::to_string(status.st_mode) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                std::to_string(status.st_mtim.tv_nsec);
        if (entry.is_regular_file())
            state += " " + ReadFile(entry.path().string());
    }
    return files;
}

// The made event's moments agree to within a second, as the matching's own tests hold; the
// line shows the spread as 0 or 1 s accordingly.
void ExpectShiftLine(const std::string& line, const std::string& camera, const std::string& shift,
                     int moments) {
    const std::string start =
        camera + ": --shift " + shift + " (" + std::to_string(moments) + " moments, spread ";
    EXPECT_TRUE(line == start + "0 s)" || line == start + "1 s)") << line;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Three cameras at one event, with a folder given with a trailing slash; among the photos
// lie files no decoder can read, a FIFO that would block a careless reader and a link to
// nothing. Each camera
// gets its shift, and no file is touched.
TEST(MatchClocksProgram, MadeEventAmongHostileFilesGivesEachCamerasShift) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder second(Fast(), Moments(0, 7));
    const CameraFolder third(Reset(), Moments(2, 7));
    const std::string photo = ReadFile(second.folder / "photo_3.jpg");
    WriteFile(second.folder / "cut.jpg", photo.substr(0, photo.size() / 3), kStart);
    WriteFile(second.folder / "empty.jpg", "", kStart);
    WriteFile(second.folder / "noise.jpg", std::string(5000, '\xd8'), kStart);
    WriteFile(first.folder / "header_only.jpg", photo.substr(0, 600), kStart);
    ASSERT_EQ(::mkfifo((first.folder / "pipe.jpg").c_str(), 0600), 0);
    fs::create_directory(first.folder.Path() / "inner");
    fs::create_symlink("gone.jpg", first.folder.Path() / "dangling.jpg");
    const auto before =
        std::make_pair(Snapshot(first.folder.Path()), Snapshot(second.folder.Path()));

    const Program run = MatchClocks({first.name, second.name + "/", third.name});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    ExpectShiftLine(lines[0], second.name, "-0:02:17", 8);
    ExpectShiftLine(lines[1], third.name, "+3d4:00:05", 6);
    EXPECT_EQ(run.errors, ""); // no progress line when standard error is no terminal
    EXPECT_EQ(before,
              std::make_pair(Snapshot(first.folder.Path()), Snapshot(second.folder.Path())));
}

// Two cameras that filmed the same three moments and took no photo: the sound of their movies
// alone gives the second camera's shift. Each movie's start is the one recorded in it (the
// files' modification times are a day off), and movies no sound can be read from, photos
// among them, cost nothing but their vote.
TEST(MatchClocksProgram, MoviesSoundGivesTheShift) {
    const TempDir first;
    const TempDir second;
    for (int event = 1; event <= 3; ++event) {
        const TimeValue trueStart = kStart + 900 * event;
        const std::string name = "clip" + std::to_string(event);
        MakeEventMovie(first / (name + ".mov"), {event, 0, 25, trueStart, 0.7f});
        MakeEventMovie(second / (name + ".mkv"),
                       {event, 3.0 + event, 15, trueStart + 3 + event + 4321, 1.2f});
        SetModified(first / (name + ".mov"), trueStart + 86400);
        SetModified(second / (name + ".mkv"), trueStart - 86400);
    }
    const std::string movie = ReadFile(second / "clip1.mkv");
    WriteFile(second / "cut.mkv", movie.substr(0, 2000), kStart);
    WriteFile(second / "noise.mov", std::string(20000, '\x47'), kStart);
    WriteFile(first / "photo.jpg", "\xff\xd8\xff", kStart);
    MakeEventMovie(first / "silent.mov", {1, 0, 0, kStart, 1});

    const Program run = MatchClocks({first.Path().string(), second.Path().string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    ExpectShiftLine(lines[0], second.Path().string(), "-1:12:01", 3);
}

// A camera that shot something else entirely is unknown, and the run goes on to the next.
TEST(MatchClocksProgram, CameraWithNothingInCommonIsUnknown) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder elsewhere(Reset(), Moments(50, 57));
    const CameraFolder second(Fast(), Moments(0, 7));

    const Program run = MatchClocks({first.name, elsewhere.name, second.name});
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], elsewhere.name + ": unknown (no moment in common with " + first.name + ")");
    ExpectShiftLine(lines[1], second.name, "-0:02:17", 8);
}

// Folders that cannot be one camera's files are a wrong command line, said in one line.
TEST(MatchClocksProgram, FoldersThatCannotBeUsed) {
    const TempDir root;
    fs::create_directories(root.Path() / "empty" / "inner");
    fs::create_directory(root.Path() / "photos");
    WriteFile(root / "photos/a.jpg", "x", kStart);
    WriteFile(root / "file.jpg", "x", kStart);
    const std::string photos = root / "photos";
    struct Row {
        std::vector<std::string> folders;
        std::string message;
    };
    const Row rows[] = {
        {{photos, root / "missing"}, "there is no folder " + (root / "missing")},
        {{photos, root / "file.jpg"}, root / "file.jpg" + " is no folder"},
        {{root / "empty", photos}, root / "empty" + " holds no files"},
        {{photos, photos + "/"}, photos + " and " + photos + "/ are the same folder"},
        {{photos, root / "." + "/photos"}, " are the same folder"},
    };
    for (const Row& row : rows) {
        const Program run = MatchClocks(row.folders);
        EXPECT_EQ(run.status, 2) << row.message;
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
        EXPECT_EQ(Lines(run.errors).size(), 1u) << run.errors;
    }
}

// The names of the pictures --evidence writes for a camera: its folder's last part (made
// temporary folders have plain names) and the moment's rank.
std::vector<std::string> PictureNames(const std::string& camera) {
    const std::string stem = fs::path(camera).filename().string();
    return {stem + "-1.jpg", stem + "-2.jpg", stem + "-3.jpg"};
}

// Each picture is a JPEG wider than tall, both photos at one height with captions below.
void ExpectPicture(const std::string& path) {
    const std::string jpeg = ReadFile(path);
    const cv::Mat picture =
        cv::imdecode(std::vector<unsigned char>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
    ASSERT_FALSE(picture.empty()) << path;
    EXPECT_GT(picture.rows, 600) << path;
    EXPECT_GT(picture.cols, picture.rows) << path;
}

// --evidence makes its folder and draws three moments for each camera after the first. On a
// second run, pictures of the same names are replaced (a link of such a name is replaced, not
// followed), no other file in the folder is touched, and the cameras' folders never are.
TEST(MatchClocksProgram, EvidenceDrawsThreeMomentsForEachCamera) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder second(Fast(), Moments(0, 7));
    const CameraFolder third(Reset(), Moments(2, 7));
    const TempDir root;
    const std::string evidence = root / "evidence";
    const auto cameras =
        std::make_tuple(Snapshot(first.folder.Path()), Snapshot(second.folder.Path()),
                        Snapshot(third.folder.Path()));

    const Program run =
        MatchClocks({first.name, second.name, third.name}, {"--evidence", evidence});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> expected = PictureNames(second.name);
    for (const std::string& name : PictureNames(third.name))
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(evidence))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    for (const std::string& name : written)
        ExpectPicture(evidence + "/" + name);

    WriteFile(evidence + "/notes.txt", "mine", kStart);
    WriteFile(root / "outside.jpg", "not a picture of a moment", kStart);
    const std::string linked = evidence + "/" + PictureNames(third.name)[0];
    fs::remove(linked);
    fs::create_symlink(root / "outside.jpg", linked);
    const Program again =
        MatchClocks({first.name, second.name, third.name}, {"--evidence=" + evidence + "/"});
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(ReadFile(evidence + "/notes.txt"), "mine");
    EXPECT_EQ(ReadFile(root / "outside.jpg"), "not a picture of a moment");
    EXPECT_FALSE(fs::is_symlink(linked));
    ExpectPicture(linked);
    EXPECT_EQ(std::distance(fs::directory_iterator(evidence), fs::directory_iterator()), 7);
    EXPECT_EQ(cameras,
              std::make_tuple(Snapshot(first.folder.Path()), Snapshot(second.folder.Path()),
                              Snapshot(third.folder.Path())));
}

// A camera without a moment to show gets a line saying so and no picture; the others still
// get theirs.
TEST(MatchClocksProgram, EvidenceOfACameraWithNothingInCommonIsNone) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder elsewhere(Reset(), Moments(50, 57));
    const CameraFolder second(Fast(), Moments(0, 7));
    const TempDir evidence;

    const Program run =
        MatchClocks({first.name, elsewhere.name, second.name}, {"--evidence", evidence.Path()});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "stampwright-cli: --evidence: no picture for " + elsewhere.name +
                              ": its photos share no moment with " + first.name + "'s\n");
    for (const std::string& name : PictureNames(second.name))
        ExpectPicture(evidence / name);
    EXPECT_EQ(std::distance(fs::directory_iterator(evidence.Path()), fs::directory_iterator()), 3);
}

// An evidence folder that cannot be made or written, or that is a camera's folder, is a wrong
// command line found before any photo is read, said in one line; no folder is made then.
TEST(MatchClocksProgram, EvidenceFolderThatCannotBeUsed) {
    const TempDir root;
    fs::create_directory(root.Path() / "photos");
    fs::create_directory(root.Path() / "others");
    WriteFile(root / "photos/a.jpg", "x", kStart);
    WriteFile(root / "others/b.jpg", "x", kStart);
    WriteFile(root / "file.jpg", "x", kStart);
    const std::vector<std::string> cameras = {root / "photos", root / "others"};
    struct Row {
        std::string folder;
        std::string message;
    };
    const Row rows[] = {
        {root / "missing/evidence",
         "cannot make the folder " + (root / "missing/evidence") + ": No such file or directory"},
        {root / "file.jpg", root / "file.jpg" + " is no folder"},
        {root / "file.jpg/evidence", "cannot make the folder " + (root / "file.jpg/evidence")},
        {root / "others/", root / "others/" + " is a camera's folder"},
        {root / "./photos", " is a camera's folder"},
    };
    const auto before = Snapshot(root.Path());
    for (const Row& row : rows) {
        const Program run = MatchClocks(cameras, {"--evidence", row.folder});
        EXPECT_EQ(run.status, 2) << row.message;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("stampwright-cli: --evidence: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
        EXPECT_EQ(Lines(run.errors).size(), 1u) << run.errors;
    }
    EXPECT_EQ(before, Snapshot(root.Path()));
}

} // namespace
} // namespace stampwright::cli
