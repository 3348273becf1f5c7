#include "file_fixture.h"
#include "made_event.h"
#include "made_formats.h"
#include "made_metadata.h"
#include "made_sound.h"
#include "program_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <set>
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

using Tags = std::vector<std::pair<std::string, std::string>>;

// Writes a camera's photos of `shots` into `folder` as `stem`_N.jpg, each naming the camera
// by `tags` and with the camera's time as its modification time, as a copy that kept the
// times leaves them (the made photos record no shooting time).
void AddPhotos(const TempDir& folder, const std::string& stem, const testing::CameraLook& look,
               const std::vector<testing::Shot>& shots, const Tags& tags = {}) {
    for (const TimedFile& file : MakeCamera(folder, stem, look, shots).files) {
        if (!tags.empty())
            testing::WriteExifTags(file.path, tags);
        SetModified(file.path, file.time);
    }
}

// One camera's folder of made photos.
struct CameraFolder {
    TempDir folder;
    std::string name; // as the answers name it

    CameraFolder(const testing::CameraLook& look, const std::vector<testing::Shot>& shots,
                 const Tags& tags = {})
        : name(folder.Path().string()) {
        AddPhotos(folder, "photo", look, shots, tags);
    }
};

const Tags kCanon = {{"Exif.Image.Make", "Canon"},
                     {"Exif.Image.Model", "Canon EOS 80D"},
                     {"Exif.Photo.BodySerialNumber", "012345678901"}};
const Tags kNikon = {{"Exif.Image.Make", "NIKON CORPORATION"}, {"Exif.Image.Model", "NIKON D7100"}};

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
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0], first.name + ": reference (9 files)");
    ExpectShiftLine(lines[1], second.name, "-0:02:17", 8);
    ExpectShiftLine(lines[2], third.name, "+3d4:00:05", 6);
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
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], first.Path().string() + ": reference (5 files)");
    ExpectShiftLine(lines[1], second.Path().string(), "-1:12:01", 3);
}

// A camera that shot something else entirely is unknown, and the run goes on to the next.
TEST(MatchClocksProgram, CameraWithNothingInCommonIsUnknown) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder elsewhere(Reset(), Moments(50, 57));
    const CameraFolder second(Fast(), Moments(0, 7));

    const Program run = MatchClocks({first.name, elsewhere.name, second.name});
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0], first.name + ": reference (8 files)");
    EXPECT_EQ(lines[1], elsewhere.name + ": unknown (no moment in common with " + first.name + ")");
    ExpectShiftLine(lines[2], second.name, "-0:02:17", 8);
}

// Folders that cannot be one camera's files are a wrong command line, said in one line.
TEST(MatchClocksProgram, FoldersThatCannotBeUsed) {
    const TempDir root;
    fs::create_directories(root.Path() / "empty" / "inner");
    fs::create_directory(root.Path() / "photos");
    fs::create_directory(root.Path() / "notes");
    WriteFile(root / "photos/a.jpg", "x", kStart);
    WriteFile(root / "file.jpg", "x", kStart);
    WriteFile(root / "notes/list.txt", "x", kStart);
    WriteFile(root / "notes/jpg", "x", kStart);
    const std::string photos = root / "photos";
    struct Row {
        std::vector<std::string> folders;
        std::string message;
    };
    const Row rows[] = {
        {{photos, root / "missing"}, "there is no folder " + (root / "missing")},
        {{photos, root / "file.jpg"}, root / "file.jpg" + " is no folder"},
        {{root / "empty", photos}, root / "empty" + " holds no files"},
        {{photos, root / "notes"}, root / "notes" + " holds no photo or movie"},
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

// Writes a camera's photos of `shots` into `folder` as `convert` makes them of its JPEGs, with
// the camera's times as their modification times; no JPEG is left beside them.
void AddConverted(const TempDir& folder, const testing::CameraLook& look,
                  const std::vector<testing::Shot>& shots,
                  CameraFiles (*convert)(const CameraFiles&)) {
    const CameraFiles jpegs = MakeCamera(folder, "photo", look, shots);
    for (const TimedFile& file : convert(jpegs).files)
        SetModified(file.path, file.time);
    for (const TimedFile& file : jpegs.files)
        fs::remove(file.path);
}

// A camera of raw photos and a phone of HEIC photos get their shifts and their evidence: the
// tool reads and draws the raw photos by the previews inside them.
TEST(MatchClocksProgram, RawAndHeicCamerasGetTheirShiftsAndEvidence) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const TempDir raw;
    const TempDir phone;
    const TempDir root;
    AddConverted(raw, Fast(), Moments(0, 7),
                 [](const CameraFiles& jpegs) { return testing::AsRawPhotos(jpegs, ".NEF"); });
    AddConverted(phone, Reset(), Moments(2, 7), testing::AsHeic);

    const Program run = MatchClocks({first.name, raw.Path().string(), phone.Path().string()},
                                    {"--evidence", root / "evidence"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    ExpectShiftLine(lines[1], raw.Path().string(), "-0:02:17", 8);
    ExpectShiftLine(lines[2], phone.Path().string(), "+3d4:00:05", 6);
    for (const TempDir* camera : {&raw, &phone})
        for (const std::string& name : PictureNames(camera->Path().string()))
            ExpectPicture(root / "evidence" + "/" + name);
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

// A camera held upright stores its photos sideways and records orientation 6 (turn a quarter
// clockwise), and names them in German. Its photos are matched as stored, and each evidence
// picture shows them upright: the column beside the reference camera's photo is taller than
// wide, where the stored photo would be wider.
TEST(MatchClocksProgram, EvidenceShowsSidewaysPhotosUpright) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const TempDir sideways;
    AddPhotos(sideways, "M\xc3\xbcller-\xc3\x84rger", Fast(), Moments(0, 7),
              {{"Exif.Image.Orientation", "6"}});
    const TempDir evidence;

    const Program run =
        MatchClocks({first.name, sideways.Path().string()}, {"--evidence", evidence.Path()});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::string reference = ReadFile(fs::directory_iterator(first.folder.Path())->path());
    const cv::Size referenceSize =
        cv::imdecode(std::vector<unsigned char>(reference.begin(), reference.end()),
                     cv::IMREAD_COLOR)
            .size();
    const int referenceShown =
        (600 * referenceSize.width + referenceSize.height / 2) / referenceSize.height;
    for (const std::string& name : PictureNames(sideways.Path().string())) {
        const std::string jpeg = ReadFile(evidence / name);
        const cv::Mat picture =
            cv::imdecode(std::vector<unsigned char>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
        ASSERT_FALSE(picture.empty()) << name;
        const int besideWidth = picture.cols - referenceShown - 8;
        EXPECT_GT(besideWidth, 0) << name;
        EXPECT_LT(besideWidth, 600) << name << ": the photo stands upright at 600 high";
    }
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

// Cards copied into one folder: each camera the files name is a camera of its own, in the
// order of their first files' names, and the files that name none form one more.
TEST(MatchClocksProgram, OneFolderOfThreeCameras) {
    const TempDir party;
    AddPhotos(party, "anna", Reference(), Moments(0, 7), kCanon);
    AddPhotos(party, "ben", Fast(), Moments(0, 7), kNikon);
    AddPhotos(party, "cam", Reset(), Moments(2, 7));
    const std::string folder = party.Path().string();

    const Program run = MatchClocks({folder + "/"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0], folder + " (Canon EOS 80D): reference (8 files)");
    ExpectShiftLine(lines[1], folder + " (NIKON D7100)", "-0:02:17", 8);
    ExpectShiftLine(lines[2], folder + " (no camera recorded)", "+3d4:00:05", 6);
}

// The lines starting with `kind`, split at tabs.
std::vector<std::vector<std::string>> KindLines(const std::string& output,
                                                const std::string& kind) {
    std::vector<std::vector<std::string>> found;
    for (const std::string& line : Lines(output)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && fields[0] == kind)
            found.push_back(fields);
    }
    return found;
}

// The desktop program hands back the cameras it shows: any camera of a shared folder can be
// left out or be the reference. Lines that are not cameras' are refused.
TEST(MatchClocksProgram, CamerasGivenByTheWindow) {
    const TempDir party, here;
    AddPhotos(party, "anna", Reference(), Moments(0, 7), kCanon);
    AddPhotos(party, "ben", Fast(), Moments(0, 7), kNikon);
    AddPhotos(party, "cam", Reset(), Moments(2, 7));
    const Program read =
        RunProgram({"--match-clocks", "--for-window", "cameras", party.Path().string()}, "",
                   here.Path(), here.Path());
    ASSERT_EQ(read.status, 0) << read.errors;
    // Each camera's lines, by the camera's place: Anna's, Ben's, then the unnamed camera's.
    std::vector<std::string> cameras;
    for (const std::string& line : Lines(read.output)) {
        if (line.starts_with("camera\t"))
            cameras.emplace_back();
        if (!cameras.empty() && !line.starts_with("progress\t"))
            cameras.back() += line + "\n";
    }
    ASSERT_EQ(cameras.size(), 3u) << read.output;

    const Program find = RunProgram({"--match-clocks", "--for-window", "find", "-"},
                                    cameras[1] + cameras[2], here.Path(), here.Path());
    EXPECT_EQ(find.status, 0) << find.errors;
    const auto answers = KindLines(find.output, "answer");
    ASSERT_EQ(answers.size(), 1u) << find.output;
    // The unnamed camera against Ben: its +3d4:00:05 against Anna, less Ben's -0:02:17.
    EXPECT_EQ(answers[0][1], "1");
    EXPECT_EQ(answers[0][2], "+3d4:02:22");

    const std::string bad[] = {"", "file\t/a.jpg\n", "camera\tA\t/a\t1\t\n",
                               cameras[0] + "answer\t1\n", cameras[0] + "file\t\\q\n"};
    for (const std::string& input : bad) {
        const Program refused = RunProgram({"--match-clocks", "--for-window", "find", "-"}, input,
                                           here.Path(), here.Path());
        EXPECT_EQ(refused.status, 2) << input;
        EXPECT_EQ(Lines(refused.errors).size(), 1u) << refused.errors;
        EXPECT_TRUE(KindLines(refused.output, "answer").empty()) << refused.output;
    }
}

// Two cards of one camera, by its serial number, are one camera, named by the first folder.
TEST(MatchClocksProgram, TwoFoldersOfOneCamera) {
    const CameraFolder first(Reference(), Moments(0, 3), kCanon);
    const CameraFolder second(Fast(), Moments(0, 7), kNikon);
    const TempDir again;
    AddPhotos(again, "more", Reference(), Moments(4, 7), kCanon);

    const Program run = MatchClocks({first.name, second.name, again.Path().string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], first.name + ": reference (8 files)");
    ExpectShiftLine(lines[1], second.name, "-0:02:17", 8);
}

// The report's lines in sections, each starting at a line of the identification block.
std::vector<std::vector<std::string>> Sections(const std::string& report) {
    std::vector<std::vector<std::string>> sections;
    for (const std::string& line : Lines(report)) {
        if (line.starts_with("REM Stampwright version"))
            sections.emplace_back();
        if (!sections.empty())
            sections.back().push_back(line);
    }
    return sections;
}

// Every camera renamed in one run: each camera's part of the report opens as a run of its
// own, then names the camera, its time change and initials; --runs lists it as one run and
// --undo takes all of it back.
TEST(MatchClocksProgram, RenameEveryCameraAsOneRunTakenBackWhole) {
    const CameraFolder first(Reference(), Moments(0, 7), kCanon);
    const CameraFolder second(Fast(), Moments(0, 7));
    const auto before = std::make_pair(first.folder.Names(), second.folder.Names());
    const TempDir here;
    const TempDir state;

    const Program run = RunProgram(
        {"--match-clocks", "--rename", "--initials", "AB,CD", "--crlf", first.name, second.name},
        "", here.Path(), state.Path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("\r\n"), std::string::npos);
    const auto sections = Sections(run.output);
    ASSERT_EQ(sections.size(), 2u) << run.output;
    const std::string cameras[] = {first.name +
                                       " (Canon EOS 80D), time change +0:00:00, initials AB",
                                   second.name + ", time change -0:02:17, initials CD"};
    const std::string initials[] = {"_AB_", "_CD_"};
    for (std::size_t camera = 0; camera < 2; ++camera) {
        const std::vector<std::string>& lines = sections[camera];
        ASSERT_GE(lines.size(), 8u + 8u + 7u) << run.output;
        EXPECT_EQ(lines[1], "REM authored by The Stampwright authors, stampwright@example.org,\r");
        EXPECT_TRUE(lines[3].starts_with("REM output generated on ")) << lines[3];
        EXPECT_EQ(lines[4], "\r");
        EXPECT_EQ(lines[5], "REM Camera: " + cameras[camera] + "\r");
        EXPECT_EQ(lines[6], "\r");
        std::size_t renamed = 0;
        for (std::size_t line = 7; line < lines.size(); ++line) {
            if (lines[line].starts_with("Renamed ")) {
                EXPECT_NE(lines[line].find(initials[camera]), std::string::npos) << lines[line];
                ++renamed;
            } else {
                EXPECT_TRUE(lines[line].starts_with("REM No shooting time recorded in "))
                    << lines[line];
            }
        }
        EXPECT_EQ(renamed, 8u);
    }
    for (const std::string& name : first.folder.Names())
        EXPECT_NE(name.find("_AB_"), std::string::npos) << name;

    const Program runs = RunProgram({"--runs"}, "", here.Path(), state.Path());
    EXPECT_EQ(Lines(runs.output).size(), 1u) << runs.output;
    EXPECT_NE(runs.output.find("  renamed 16 files of 2 cameras  "), std::string::npos)
        << runs.output;
    const Program undo = RunProgram({"--undo"}, "", here.Path(), state.Path());
    EXPECT_EQ(undo.status, 0) << undo.errors;
    EXPECT_EQ(std::make_pair(first.folder.Names(), second.folder.Names()), before);
}

// With --write-recorded each camera's found time change also goes into the times its files
// record, in the same run, so that the names and the insides agree; the reference, on its own
// time, is only renamed, and one take-back restores every name and every byte.
TEST(MatchClocksProgram, RenameCorrectsInsideTheFilesWhenAsked) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const TempDir fast;
    std::multiset<std::string> corrected;
    for (const TimedFile& file : MakeCamera(fast, "photo", Fast(), Moments(0, 7)).files) {
        const char* format = "%Y:%m:%d %H:%M:%S";
        testing::WriteExifTags(
            file.path, {{"Exif.Photo.DateTimeOriginal", testing::Fields(file.time, format)}});
        SetModified(file.path, file.time);
        corrected.insert(testing::Fields(file.time - 137, format));
    }
    const auto contents = [](const TempDir& folder) {
        std::multiset<std::string> bytes;
        for (const std::string& name : folder.Names())
            bytes.insert(ReadFile(folder / name));
        return bytes;
    };
    const auto before = std::make_pair(contents(first.folder), contents(fast));
    const TempDir here;
    const TempDir state;

    const Program run = RunProgram({"--match-clocks", "--rename", "--write-recorded", "--initials",
                                    "AB,CD", first.name, fast.Path().string()},
                                   "", here.Path(), state.Path());
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    std::multiset<std::string> recorded;
    for (const std::string& name : fast.Names()) {
        EXPECT_NE(name.find("_CD_"), std::string::npos) << name;
        recorded.insert(testing::ReadTags(fast / name)["Exif.Photo.DateTimeOriginal"]);
    }
    EXPECT_EQ(recorded, corrected);
    EXPECT_EQ(contents(first.folder), before.first);

    const Program runs = RunProgram({"--runs"}, "", here.Path(), state.Path());
    EXPECT_NE(runs.output.find("wrote the recorded times of 8 files, renamed 16 files"),
              std::string::npos)
        << runs.output;
    EXPECT_EQ(RunProgram({"--undo"}, "", here.Path(), state.Path()).status, 0);
    EXPECT_EQ(std::make_pair(contents(first.folder), contents(fast)), before);
}

// A camera whose time change is unknown is named on standard error and its files are left as
// they are; the others are renamed, and the exit status says not everything was done.
TEST(MatchClocksProgram, RenameLeavesAnUnknownCameraUntouched) {
    const CameraFolder first(Reference(), Moments(0, 7));
    const CameraFolder elsewhere(Reset(), Moments(50, 57));
    const CameraFolder second(Fast(), Moments(0, 7));
    const auto untouched = Snapshot(elsewhere.folder.Path());
    const TempDir here;
    const TempDir state;

    const Program run = RunProgram({"--match-clocks", "--rename", "--initials=AB,XX,CD", first.name,
                                    elsewhere.name, second.name},
                                   "", here.Path(), state.Path());
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "stampwright-cli: " + elsewhere.name +
                              ": unknown (no moment in common with " + first.name +
                              "); its files were not renamed\n");
    const auto sections = Sections(run.output);
    ASSERT_EQ(sections.size(), 2u) << run.output;
    EXPECT_EQ(sections[1][5], "REM Camera: " + second.name + ", time change -0:02:17, initials CD");
    EXPECT_EQ(Snapshot(elsewhere.folder.Path()), untouched);
    for (const std::string& name : second.folder.Names())
        EXPECT_NE(name.find("_CD_"), std::string::npos) << name;
}

// Initials are needed for every camera, which only the files tell: a wrong count is a wrong
// command line, found before any photo is compared, and nothing is renamed.
TEST(MatchClocksProgram, RenameNeedsInitialsForEveryCamera) {
    const TempDir party;
    AddPhotos(party, "anna", Reference(), Moments(0, 1), kCanon);
    AddPhotos(party, "ben", Fast(), Moments(0, 1), kNikon);
    const std::string folder = party.Path().string();
    const auto before = party.Names();

    const Program run = MatchClocks({folder}, {"--rename", "--initials", "AB,CD,EF"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "stampwright-cli: --match-clocks: --initials AB,CD,EF gives 3 initials, "
                          "but the folders hold 2 cameras: " +
                              folder + " (Canon EOS 80D), " + folder +
                              " (NIKON D7100); give one for each, in this order, separated by "
                              "commas\n");
    EXPECT_EQ(party.Names(), before);
}

} // namespace
} // namespace stampwright::cli
