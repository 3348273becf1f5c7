/*
 * Checks --write-recorded, which shifts the times recorded inside photos and movies, both through
 * the real program and through RecordedTimeCorrection driven directly with a chosen file system
 * and metadata writer. Sample files are made with ffmpeg and tagged with the exiv2-based helpers;
 * tests compare the reader's time, the tags, the picture data and the modified time before and
 * after, and check that --undo gives back every byte. Subclasses of PosixFileSystem and
 * MetadataWriter fail a step of writing, count folder flushes, refuse more than a JPEG's head, or
 * hang, to show how a correction announced with WillCorrect, processed with Process and asked with
 * Ready behaves.
 */
#include "file_fixture.h"
#include "jpeg_head.h"
#include "made_metadata.h"
#include "metadata_reader.h"
#include "posix_file_system.h"
#include "program_runner.h"
#include "recorded_time_correction.h"
#include "recorded_time_writing.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace stampwright::cli {
namespace {

using testing::ReadFile;
using testing::SetModified;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;
using Tags = std::map<std::string, std::string>;

// Each maker below sets this modified time last, so the tests can tell that writing and undo keep
// a file's modified time as it was.
constexpr TimeValue kModified = 1400000000; // 2014-05-13, any time other than the shot's

// Makes a JPEG with the times a camera records: shot at 15:28:02 at +02:00 with subseconds 42, GPS
// time 13:28:05, a later edit time, the same again in XMP, and a title with no time.
void MakeStill(const std::string& path) {
    const std::string command = "ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48 "
                                "-frames:v 1 '" +
                                path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    stampwright::testing::WriteExifTags(path,
                                        {{"Exif.Image.Make", "Maker"},
                                         {"Exif.Image.DateTime", "2008:07:13 09:00:00"},
                                         {"Exif.Photo.DateTimeOriginal", "2008:07:12 15:28:02"},
                                         {"Exif.Photo.DateTimeDigitized", "2008:07:12 15:28:02"},
                                         {"Exif.Photo.SubSecTimeOriginal", "42"},
                                         {"Exif.Photo.OffsetTimeOriginal", "+02:00"},
                                         {"Exif.GPSInfo.GPSDateStamp", "2008:07:12"},
                                         {"Exif.GPSInfo.GPSTimeStamp", "13/1 28/1 5/1"}});
    stampwright::testing::WriteXmpTags(
        path, {{"Xmp.exif.DateTimeOriginal", "2008-07-12T15:28:02.42+02:00"},
               {"Xmp.xmp.CreateDate", "2008-07-12T15:28:02+02:00"},
               {"Xmp.xmp.ModifyDate", "2008-07-13T09:00:00"},
               {"Xmp.photoshop.DateCreated", "2008-07-12T15:28:02"},
               {"Xmp.dc.title", "Party"}});
    // Set after the tag writes, which rewrite the file and so move its modified time.
    SetModified(path, kModified);
}

// A raw as the TIFF-based formats lay it out, larger than a JPEG's head.
void MakeRaw(const std::string& path) {
    // The TIFF encoder and image2 muxer write the frame whatever the extension; 320x240 makes the
    // file larger than what the correction reads of it first.
    const std::string command = "ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240 "
                                "-frames:v 1 -c:v tiff -f image2 '" +
                                path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    stampwright::testing::WriteExifTags(
        path,
        {{"Exif.Image.Make", "NIKON"}, {"Exif.Photo.DateTimeOriginal", "2008:07:12 15:28:02"}});
    SetModified(path, kModified);
}

// ffmpeg stores creation_time 13:28:02 UTC in the movie, the time the clip sample expects back
// with its last field set.
void MakeMovie(const std::string& path) {
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32:d=0.2 -c:v mpeg4 "
        "-metadata creation_time=2008-07-12T13:28:02Z '" +
        path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SetModified(path, kModified);
}

// A phone movie carrying 15:28:02 at +0200 as text, the same moment as the 13:28:02 UTC it is also
// given.
void MakePhoneMovie(const std::string& path) {
    WriteFile(
        path,
        stampwright::testing::PhoneMovie("2008-07-12T15:28:02+0200", Utc(2008, 7, 12, 13, 28, 2)),
        kModified);
}

// The compressed picture of a JPEG, or a movie's media data: what must never change.
std::string PictureData(const std::string& content) {
    // When the content starts with a JPEG start-of-image marker, the picture data runs from the
    // first start-of-scan marker to the end.
    const std::size_t jpegScan = content.find("\xFF\xDA");
    if (content.starts_with("\xFF\xD8") && jpegScan != std::string::npos)
        return content.substr(jpegScan);
    // Otherwise the first "mdat" box is taken, size field included; an empty result means no such
    // box or one with no room for its size before it.
    const std::size_t media = content.find("mdat");
    if (media < 4 || media == std::string::npos)
        return {};
    std::size_t size = 0;
    // The four bytes before "mdat" are the box size, big-endian: 00 00 01 00 gives 256, so 256
    // bytes are returned from the size field on.
    for (std::size_t i = media - 4; i < media; ++i)
        size = size << 8 | static_cast<unsigned char>(content[i]);
    return content.substr(media - 4, size);
}

// One per writable format: how to make it, the time the reader gives before and after a +0:02:10
// shift, and the photo tags that must change.
struct Sample {
    const char* name;
    std::function<void(const std::string&)> make;
    RecordedTime shot; // what the project's reader takes as the shooting time before
    RecordedTime shotAfter;
    Tags tagsAfter; // tags exiv2 reads that must hold these values afterwards (photos)
};

// +0:02:10 is 130 s: 15:28:02 becomes 15:30:12 and the next day's 09:00:00 becomes 09:02:10, while
// the subseconds 42 and the +02:00 offset stay.
const Sample kSamples[] = {
    {"photo.jpg",
     MakeStill,
     {2008, 7, 12, 15, 28, 2},
     {2008, 7, 12, 15, 30, 12},
     {{"Exif.Photo.DateTimeOriginal", "2008:07:12 15:30:12"},
      {"Exif.Photo.DateTimeDigitized", "2008:07:12 15:30:12"},
      {"Exif.Image.DateTime", "2008:07:13 09:02:10"},
      {"Xmp.exif.DateTimeOriginal", "2008-07-12T15:30:12.42+02:00"},
      {"Xmp.xmp.CreateDate", "2008-07-12T15:30:12+02:00"},
      {"Xmp.xmp.ModifyDate", "2008-07-13T09:02:10"},
      {"Xmp.photoshop.DateCreated", "2008-07-12T15:30:12"}}},
    {"clip.mp4", MakeMovie, {2008, 7, 12, 13, 28, 2, true}, {2008, 7, 12, 13, 30, 12, true}, {}},
    {"phone.mov", MakePhoneMovie, {2008, 7, 12, 15, 28, 2}, {2008, 7, 12, 15, 30, 12}, {}},
};

class WriteRecordedTest : public ::testing::Test {
protected:
    // Runs the program in m_dir with its journals under m_state, in UTC unless told otherwise.
    Program Run(const std::vector<std::string>& arguments, const char* zone = "UTC") {
        return RunProgram(arguments, "", m_dir.Path(), m_state.Path(), zone);
    }
    FileIdentity IdentityOf(const std::string& path) { return m_files.Lookup(path).identity; }

    TempDir m_dir;
    TempDir m_state;
    PosixFileSystem m_files;
    MetadataReader m_reader;
};

TEST_F(WriteRecordedTest, EveryWritableFormatMovesByTheShiftAloneAndUndoRestoresEveryByte) {
    // The same shift must move the same values in every zone, so the program's own zone must play
    // no part in the recorded times.
    for (const char* zone : {"America/New_York", "Europe/Berlin", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        TempDir dir;
        std::vector<std::string> arguments{"--write-recorded", "--shift", "+0:02:10"};
        std::map<std::string, std::string> before;
        for (const Sample& sample : kSamples) {
            sample.make(dir / sample.name);
            before[sample.name] = ReadFile(dir / sample.name);
            arguments.push_back(dir / sample.name);
            // Before the run each made file reads as its sample's time.
            ASSERT_EQ(m_reader.Read(dir / sample.name), sample.shot) << sample.name;
        }
        // The expected tags are these with only the sample's changed keys overwritten, so any
        // other tag that moved shows up.
        const Tags photoTagsBefore = stampwright::testing::ReadTags(dir / "photo.jpg");

        const Program run = Run(arguments, zone);
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        for (const Sample& sample : kSamples) {
            SCOPED_TRACE(sample.name);
            const std::string after = ReadFile(dir / sample.name);
            EXPECT_NE(run.output.find("Corrected the times recorded in \"" + (dir / sample.name) +
                                      "\".\n"),
                      std::string::npos)
                << run.output;
            EXPECT_EQ(m_reader.Read(dir / sample.name), sample.shotAfter);
            // The size checks below keep this from passing on two empty strings.
            EXPECT_TRUE(PictureData(after) == PictureData(before[sample.name]));
            // The run keeps each file's modified time.
            EXPECT_EQ(m_files.Lookup(dir / sample.name).modified, kModified);
        }
        EXPECT_GT(PictureData(ReadFile(dir / "photo.jpg")).size(), 100u);
        EXPECT_GT(PictureData(ReadFile(dir / "clip.mp4")).size(), 100u);
        Tags expected = photoTagsBefore;
        for (const auto& [key, value] : kSamples[0].tagsAfter)
            expected[key] = value;
        EXPECT_EQ(stampwright::testing::ReadTags(dir / "photo.jpg"), expected);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"clip.mp4", "phone.mov", "photo.jpg"}));
        // The phone movie's text time moves by 130 s and keeps its +0200.
        EXPECT_NE(ReadFile(dir / "phone.mov").find("2008-07-12T15:30:12+0200"), std::string::npos);

        const Program runs = Run({"--runs"});
        EXPECT_NE(runs.output.find("wrote recorded times of 3 files"), std::string::npos)
            << runs.output;
        // Undo must give back every byte and the modified time.
        const Program undo = Run({"--undo"});
        EXPECT_EQ(undo.status, 0) << undo.output << undo.errors;
        for (const Sample& sample : kSamples) {
            EXPECT_TRUE(ReadFile(dir / sample.name) == before[sample.name]) << sample.name;
            EXPECT_EQ(m_files.Lookup(dir / sample.name).modified, kModified) << sample.name;
        }
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"clip.mp4", "phone.mov", "photo.jpg"}));
    }
}

// With --rename the new name comes from the shifted time, and one --undo takes back both the
// rename and the rewrite.
TEST_F(WriteRecordedTest, RenamedAndCorrectedInOneRunTakenBackTogether) {
    MakeStill(m_dir / "IMG_0042.JPG");
    const std::string before = ReadFile(m_dir / "IMG_0042.JPG");
    const Program run = Run({"--write-recorded", "--rename", "--time-from", "shot", "--shift",
                             "+0:02:10", "IMG_0042.JPG"});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"20080712_153012_MV_0042.JPG"});
    EXPECT_EQ(m_reader.Read(m_dir / "20080712_153012_MV_0042.JPG"),
              (RecordedTime{2008, 7, 12, 15, 30, 12}))
        << "the name and the recorded time agree";
    EXPECT_EQ(Run({"--undo"}).status, 0);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"IMG_0042.JPG"});
    EXPECT_TRUE(ReadFile(m_dir / "IMG_0042.JPG") == before);
}

// A zero time change rewrites nothing: not a byte of any file changes, the report says why,
// the files are still renamed when asked, and a run that changed nothing is not recorded.
TEST_F(WriteRecordedTest, AZeroTimeChangeLeavesTheInsideOfEveryFileAlone) {
    struct Case {
        bool rename;
        std::string photoAfter;
        std::string movieAfter;
        const char* line;
    };
    // Without --rename nothing changes, so no run is recorded and undo fails; with it the photo is
    // named from its 15:28:02 local time and the movie from its 13:28:02 UTC creation time, and
    // undo succeeds.
    const Case cases[] = {
        {false, "IMG_0042.JPG", "clip.mp4", "inside the files.\n"},
        {true, "20080712_152802_MV_0042.JPG", "20080712_132802_MV.mp4",
         "inside the files, so they are only renamed.\n"},
    };
    for (const Case& test : cases) {
        TempDir folder;
        TempDir state;
        MakeStill(folder / "IMG_0042.JPG");
        MakeMovie(folder / "clip.mp4");
        const std::string photo = ReadFile(folder / "IMG_0042.JPG");
        const std::string movie = ReadFile(folder / "clip.mp4");
        std::vector<std::string> arguments{"--write-recorded", "--time-from",  "shot",    "--shift",
                                           "0:00:00",          "IMG_0042.JPG", "clip.mp4"};
        if (test.rename)
            arguments.insert(arguments.begin(), "--rename");
        const Program run = RunProgram(arguments, "", folder.Path(), state.Path(), "UTC");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_NE(run.output.find("there is nothing to correct " + std::string(test.line)),
                  std::string::npos)
            << run.output;
        // Two names mean no stray file was left.
        EXPECT_EQ(folder.Names().size(), 2U);
        EXPECT_TRUE(ReadFile(folder / test.photoAfter) == photo);
        EXPECT_TRUE(ReadFile(folder / test.movieAfter) == movie);
        const Program undo = RunProgram({"--undo"}, "", folder.Path(), state.Path(), "UTC");
        EXPECT_EQ(undo.status == 0, test.rename) << undo.output << undo.errors;
    }
}

// Of three corrected files, one is replaced and one edited in place after the run; undo leaves
// those two, takes back the third, and exits 1.
TEST_F(WriteRecordedTest, FilesChangedAfterTheRunAreLeftAloneByUndo) {
    MakeStill(m_dir / "photo.jpg");
    MakeMovie(m_dir / "clip.mp4");
    MakePhoneMovie(m_dir / "phone.mov");
    ASSERT_EQ(Run({"--write-recorded", "--shift", "-0:00:30", "photo.jpg", "clip.mp4", "phone.mov"})
                  .status,
              0);
    const std::string phoneMovie = ReadFile(m_dir / "phone.mov");
    // Replaced by another file; edited in place, same size, new time; kept as the run left it.
    WriteFile(m_dir / "photo.jpg", "another photo", kModified);
    std::string edited = ReadFile(m_dir / "clip.mp4");
    // Flips the lowest bit of the last byte, so the size stays and only the content and time
    // differ.
    edited.back() ^= 1;
    WriteFile(m_dir / "clip.mp4", edited, kModified + 60);

    const Program undo = Run({"--undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_EQ(ReadFile(m_dir / "photo.jpg"), "another photo");
    EXPECT_TRUE(ReadFile(m_dir / "clip.mp4") == edited);
    EXPECT_FALSE(ReadFile(m_dir / "phone.mov") == phoneMovie) << "the untouched one went back";
    for (const char* name : {"photo.jpg", "clip.mp4"})
        EXPECT_NE(undo.output.find("Left \"" + (m_dir / name) + "\" as it is"), std::string::npos)
            << undo.output;
}

TEST_F(WriteRecordedTest, HostileOrUnwritableFilesAreLeftByteForByte) {
    MakeMovie(m_dir / "whole.mp4");
    const std::string movie = ReadFile(m_dir / "whole.mp4");
    // The start of the moov box, four bytes before its type.
    const std::size_t moov = movie.find("moov") - 4;
    std::string tooLarge = movie;
    // moov+8 starts its first child box, the movie header; setting its size field's second byte to
    // 0x7f makes it claim more than the file holds.
    tooLarge[moov + 8 + 1] = '\x7f'; // the movie header claims more than the movie holds
    std::string tooSmall = movie;
    tooSmall.replace(moov + 8, 4, std::string("\0\0\0\x04", 4)); // less than its own header
    std::string badVersion = movie;
    // moov+16 is the movie header's version byte, after its 4-byte size and 4-byte type.
    badVersion[moov + 16] = '\x05';
    // cut.mp4 ends 40 bytes into the moov box, and the files after the movies hold only the first
    // bytes of their formats.
    const std::map<std::string, std::string> files = {
        {"cut.mp4", movie.substr(0, moov + 40)},
        {"large.mp4", tooLarge},
        {"small.mp4", tooSmall},
        {"version.mp4", badVersion},
        {"photo.heic", std::string("\0\0\0\x18"
                                   "ftypheic\0\0\0\0heicmif1",
                                   24)},
        {"clip.avi", "RIFF\x10\0\0\0AVI LIST"},
        {"empty.jpg", ""},
        {"damaged.jpg", "\xFF\xD8\xFF\xE1\xFF\xFF"
                        "Exif"},
        {"damaged.nef", std::string("II*\0\x08\0\0\0\xFF\xFF", 10)},
        {"panasonic.rw2", std::string("IIU\0\x18\0\0\0", 8)},
    };
    std::vector<std::string> arguments{"--write-recorded", "--shift", "+1:00:00"};
    for (const auto& [name, content] : files) {
        WriteFile(m_dir / name, content, kModified);
        arguments.push_back(name);
    }
    // A preview names them too, changing nothing (checked below): only the damaged photos are
    // promised a correction, as only rewriting a photo tells.
    MetadataWriter writer;
    RecordedTimeCorrection correction(m_files, writer, &m_reader);
    for (const auto& [name, content] : files) {
        ReportText report;
        // Foresee gets the same one-hour change, 3600 s, as the run's +1:00:00.
        const CorrectionOutcome foreseen = correction.Foresee({m_dir / name, "MV", 3600}, report);
        EXPECT_EQ(foreseen == CorrectionOutcome::Written,
                  name == "damaged.jpg" || name == "damaged.nef")
            << name;
        EXPECT_NE(report.find("times recorded in \"" + (m_dir / name) + "\""), std::string::npos)
            << name << "\n"
            << report;
    }
    const Program run = Run(arguments);
    // No file is corrected, so the run exits 1, yet each file is named in the output and keeps
    // every byte.
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const auto& [name, content] : files) {
        EXPECT_TRUE(ReadFile(m_dir / name) == content) << name;
        EXPECT_NE(run.output.find("times recorded in \"" + name + "\""), std::string::npos)
            << name << "\n"
            << run.output;
    }
    // The extra name is whole.mp4, the movie the altered ones were made from.
    EXPECT_EQ(m_dir.Names().size(), files.size() + 1) << "no stray file";
    EXPECT_EQ(Run({"--runs"}).output, "") << "nothing was changed, so nothing was recorded";
}

// What a kill part-way through a movie's patches leaves: some fields already hold the run's
// bytes, the others their old ones, the file has the time of the kill, and the journal has
// the change without the mark that it was made whole. Undo must still give back every byte.
TEST_F(WriteRecordedTest, AMoviePatchCutShortByAKillIsTakenBackWhole) {
    MakeMovie(m_dir / "clip.mp4");
    const std::string before = ReadFile(m_dir / "clip.mp4");
    ASSERT_EQ(Run({"--write-recorded", "--shift", "+0:02:10", "clip.mp4"}).status, 0);
    std::string half = ReadFile(m_dir / "clip.mp4");
    // Finds the first byte the run changed and the end of that stretch of changed bytes, then puts
    // the old bytes back in that stretch alone.
    const auto first = std::mismatch(half.begin(), half.end(), before.begin()).first;
    ASSERT_NE(first, half.end());
    const std::size_t from = static_cast<std::size_t>(first - half.begin());
    std::size_t to = from;
    while (to < half.size() && half[to] != before[to])
        ++to;
    half.replace(from, to - from, before, from, to - from);
    // Were that stretch the only change, the file would be whole again and nothing would be left
    // to take back.
    ASSERT_FALSE(half == before) << "more than one field was patched";
    {
        // Opened for reading and writing, so the same-size content is written over without
        // truncating the file first.
        std::fstream file(m_dir / "clip.mp4", std::ios::in | std::ios::out | std::ios::binary);
        file.write(half.data(), static_cast<std::streamsize>(half.size()));
    }
    // The modified time of the kill, an hour past the one the run kept.
    SetModified(m_dir / "clip.mp4", kModified + 3600);
    const std::filesystem::path journals = m_state / "stampwright";
    for (const auto& entry : std::filesystem::directory_iterator(journals)) {
        std::string journal = ReadFile(entry.path());
        // Removing the last "made" line leaves each journal as it was before the run marked its
        // change whole.
        const std::size_t made = journal.rfind("made\n");
        ASSERT_NE(made, std::string::npos) << journal;
        journal.erase(made, 5);
        WriteFile(entry.path(), journal, kModified);
    }

    const Program undo = Run({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.output << undo.errors;
    EXPECT_TRUE(ReadFile(m_dir / "clip.mp4") == before);
    EXPECT_EQ(m_files.Lookup(m_dir / "clip.mp4").modified, kModified);
}

// A file system that fails one step of writing, as a read-only folder or a full disk does.
class FailingFileSystem : public PosixFileSystem {
public:
    // A nonzero value is returned as the step's error, e.g. EROFS, in place of doing the step.
    int failNew = 0;
    int failReplace = 0;

    int WriteNewFile(const std::string& newPath, std::string_view content, TimeValue seconds,
                     std::int64_t nanoseconds, FileIdentity& identity,
                     const BeforeNamed& beforeNamed) override {
        return failNew != 0 ? failNew
                            : PosixFileSystem::WriteNewFile(newPath, content, seconds, nanoseconds,
                                                            identity, beforeNamed);
    }
    int Replace(const std::string& from, const std::string& path) override {
        return failReplace != 0 ? failReplace : PosixFileSystem::Replace(from, path);
    }
    // Records each folder before flushing it, so the test sees how many flushes came and in what
    // order.
    int FlushFolder(const std::string& path) override {
        flushed.push_back(path);
        return PosixFileSystem::FlushFolder(path);
    }

    std::vector<std::string> flushed;
};

// A photo's replacement is put on disk for good by flushing its folder: once per folder at
// the end of the run, not once per photo, which would cost as much again as writing them.
TEST_F(WriteRecordedTest, EachFolderIsFlushedOnceAfterItsPhotosAreReplaced) {
    // Three photos in two folders: a.jpg and c.jpg in m_dir, b.jpg in card.
    std::filesystem::create_directory(m_dir / "card");
    const std::vector<std::string> photos{m_dir / "a.jpg", m_dir / "card/b.jpg", m_dir / "c.jpg"};
    for (const std::string& photo : photos)
        MakeStill(photo);
    MetadataWriter writer;
    FailingFileSystem files;
    {
        RecordedTimeCorrection correction(files, writer, &m_reader);
        ReportText report;
        for (const std::string& photo : photos)
            ASSERT_EQ(correction.Process({photo, "MV", 130}, report), CorrectionOutcome::Written);
        EXPECT_TRUE(files.flushed.empty()) << "not while photos are still being written";
    }
    // The correction was destroyed as the scope above closed, and that is when these flushes came.
    std::vector<std::string> folders;
    for (const std::string& photo : files.flushed)
        folders.push_back(std::filesystem::path(photo).parent_path());
    // One flush per folder, in the order the folders were first written: m_dir for a.jpg, then
    // card for b.jpg; c.jpg adds none.
    EXPECT_EQ(folders, (std::vector<std::string>{m_dir.Path(), m_dir / "card"}));
}

TEST_F(WriteRecordedTest, AFailedWriteLeavesTheOriginalAndNoStrayFile) {
    MakeStill(m_dir / "photo.jpg");
    const std::string before = ReadFile(m_dir / "photo.jpg");
    MetadataWriter writer;
    // A new file refused by a read-only or a full file system, then a replace refused by
    // permissions.
    for (const auto& [failNew, failReplace] :
         {std::pair{EROFS, 0}, std::pair{ENOSPC, 0}, std::pair{0, EACCES}}) {
        FailingFileSystem files;
        files.failNew = failNew;
        files.failReplace = failReplace;
        RecordedTimeCorrection correction(files, writer, &m_reader);
        ReportText report;
        EXPECT_EQ(correction.Process({m_dir / "photo.jpg", "MV", 130}, report),
                  CorrectionOutcome::Failed);
        EXPECT_NE(report.find("Could not correct"), std::string::npos) << report;
        EXPECT_TRUE(ReadFile(m_dir / "photo.jpg") == before);
        // No new file is left beside the photo.
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"photo.jpg"});
    }
}

// Low byte first: LittleEndian(0x010002, 4) gives the bytes 02 00 01 00.
std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string text;
    for (int index = 0; index < bytes; ++index)
        text += static_cast<char>(value >> (8 * index) & 0xff);
    return text;
}

// Where `jpeg`'s head ends and its picture data starts.
std::size_t HeadEnd(const std::string& jpeg) {
    const std::optional<std::vector<JpegSegment>> segments = JpegHeadSegments(jpeg);
    // The end of the last head segment, its offset plus its size; npos when the head cannot be
    // parsed.
    return segments ? segments->back().at + segments->back().size : std::string::npos;
}

// Where the segments after a JPEG's application segments start.
std::size_t AfterApplicationSegments(const std::string& jpeg) {
    const std::vector<JpegSegment> segments = JpegHeadSegments(jpeg).value();
    for (const JpegSegment& segment : segments) {
        // APP0 to APP15 are markers 0xE0 to 0xEF; the first segment outside them starts the rest.
        // value() throws when the head cannot be parsed.
        if (segment.marker < 0xe0 || segment.marker > 0xef)
            return segment.at;
    }
    return std::string::npos;
}

// 8 bytes of marker, length and "MPF\0", then an 8-byte index header, a 2-byte count, three
// 12-byte entries, a 4-byte next offset and two 16-byte picture entries: 8+8+2+36+4+32 = 90.
constexpr std::size_t kIndexSize = 90;   // an MPF segment of two pictures, as made below
// The first picture entry is at 8+2+36+4 = 50 from the index header, the value written for 0xb002
// below, so the second is at 50+16 = 66.
constexpr std::size_t kSecondEntry = 66; // its second picture's entry, from the index's header

// `first` with a multi-picture index put in at `at`, as cameras write one, and `second` after
// its end: the index finds the second picture by its distance from the index's own header.
std::string WithSecondPicture(const std::string& first, std::size_t at, const std::string& second) {
    const auto entry = [](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                          const std::string& value) {
        return LittleEndian(tag, 2) + LittleEndian(type, 2) + LittleEndian(count, 4) + value;
    };
    // The offsets in the index count from here, where "II*\0" starts.
    const std::size_t header = at + 8; // after the marker, the length and "MPF\0"
    // The first picture's size once the 90-byte index is inside it, which is also where the second
    // picture starts.
    const auto firstSize = static_cast<std::uint32_t>(first.size() + kIndexSize);
    // The second entry's offset is firstSize - header: a 1000-byte first with at = 20 gives
    // firstSize 1090, header 28 and offset 1062, and 28 + 1062 = 1090.
    const std::string index =
        std::string("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(3, 2) +
        entry(0xb000, 7, 4, "0100") + entry(0xb001, 4, 1, LittleEndian(2, 4)) +
        entry(0xb002, 7, 32, LittleEndian(50, 4)) + LittleEndian(0, 4) + LittleEndian(0x030000, 4) +
        LittleEndian(firstSize, 4) + LittleEndian(0, 4) + LittleEndian(0, 4) +
        LittleEndian(0x010002, 4) + LittleEndian(static_cast<std::uint32_t>(second.size()), 4) +
        LittleEndian(static_cast<std::uint32_t>(firstSize - header), 4) + LittleEndian(0, 4);
    // An APP2 marker with length 0x58 = 88, which counts all but the two marker bytes: 88 + 2 =
    // 90.
    const std::string segment = std::string("\xFF\xE2\x00\x58MPF\0", 8) + index;
    EXPECT_EQ(segment.size(), kIndexSize);
    // The first picture up to `at`, the index, the rest of the first picture, then the second
    // appended.
    return first.substr(0, at) + segment + first.substr(at) + second;
}

// The bytes where `jpeg`'s multi-picture index says its second picture lies.
std::string SecondPicture(const std::string& jpeg) {
    // Reads the second entry's size at +4 and offset at +8, little-endian, from the high byte
    // down, then takes that many bytes from header plus offset.
    const std::size_t header = jpeg.find(std::string("MPF\0", 4)) + 4;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    for (int index = 3; index >= 0; --index) {
        const auto at = header + kSecondEntry + static_cast<std::size_t>(index);
        size = size << 8 | static_cast<unsigned char>(jpeg.at(at + 4));
        offset = offset << 8 | static_cast<unsigned char>(jpeg.at(at + 8));
    }
    return jpeg.substr(header + offset, size);
}

// Encodes a 16x12 frame and removes the file, so only its bytes are kept and the folder holds
// nothing extra.
std::string SmallJpeg(const TempDir& dir) {
    const std::string path = dir / "small.jpg";
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i testsrc2=size=16x12 -frames:v 1 '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string bytes = ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// Rewrites a JPEG only when handed its head alone, to show that nothing more is sent.
class HeadOnlyWriter : public MetadataWriter {
public:
    std::string ShiftPhoto(std::string_view original, std::int32_t offset,
                           std::string& problem) override {
        // Any byte past the head end fails the rewrite with this problem, so a result proves only
        // the head was handed over.
        if (HeadEnd(std::string(original)) != original.size()) {
            problem = "handed more than its head";
            return {};
        }
        return MetadataWriter::ShiftPhoto(original, offset, problem);
    }
};

// Only a JPEG's head goes through exiv2; its picture data and whatever follows are put back
// after the rewritten head. The result must be the rewrite of the whole photo, byte for byte.
TEST_F(WriteRecordedTest, AJpegsHeadAloneIsRewrittenAndItsPictureDataKeptByteForByte) {
    const std::string small = SmallJpeg(m_dir);
    // Trailing bytes with end-of-image and start-of-image markers in them, so they look like more
    // JPEG after the picture.
    const std::string trailer = std::string("maker's trailer\0\xFF\xD9\xFF\xD8 after", 26);
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> make; // the photo's bytes, from a still
    };
    const Case cases[] = {
        {"EXIF and XMP", [](const std::string& still) { return still; }},
        {"EXIF alone",
         [&](const std::string&) {
             const std::string path = m_dir / "exif.jpg";
             WriteFile(path, small, kModified);
             stampwright::testing::WriteExifTags(
                 path, {{"Exif.Photo.DateTimeOriginal", "2008:07:12 15:28:02"}});
             return ReadFile(path);
         }},
        {"a thumbnail",
         [&](const std::string&) {
             const std::string path = m_dir / "thumbnail.jpg";
             MakeStill(path);
             stampwright::testing::WriteThumbnail(path, small);
             return ReadFile(path);
         }},
        {"bytes after the picture's end",
         [&](const std::string& still) { return still + trailer; }},
        {"a second picture",
         [&](const std::string& still) {
             // The index goes before the first non-application segment, so it sits inside the head
             // that is rewritten.
             return WithSecondPicture(still, AfterApplicationSegments(still), small);
         }},
    };
    MakeStill(m_dir / "still.jpg");
    const std::string still = ReadFile(m_dir / "still.jpg");
    MetadataWriter wholeWriter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.make(still);
        const std::string path = m_dir / "photo.jpg";
        WriteFile(path, before, kModified);
        std::string problem;
        // The writer's rewrite of the whole file is what the program's head-only rewrite must
        // match byte for byte.
        const std::string whole = wholeWriter.ShiftPhoto(before, 130, problem);
        ASSERT_FALSE(whole.empty()) << problem;

        const Program run = Run({"--write-recorded", "--shift", "+0:02:10", "photo.jpg"});
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        const std::string after = ReadFile(path);
        EXPECT_TRUE(after == whole) << "the whole photo's rewrite";
        ASSERT_NE(HeadEnd(after), std::string::npos);
        // Past the head, the bytes are the ones the photo had.
        EXPECT_TRUE(after.substr(HeadEnd(after)) == before.substr(HeadEnd(before)));
        EXPECT_EQ(m_reader.Read(path), (RecordedTime{2008, 7, 12, 15, 30, 12}));
        if (before.find(std::string("MPF\0", 4)) != std::string::npos) {
            // The rewritten head's index still finds the second picture.
            EXPECT_TRUE(SecondPicture(after) == small);
        }
        EXPECT_EQ(Run({"--undo"}).status, 0);
        EXPECT_TRUE(ReadFile(path) == before) << "undo gives back every byte";

        // After undo the photo is `before` again; a writer that refuses anything past the head
        // must reach the same whole-file result.
        HeadOnlyWriter headOnly;
        RecordedTimeCorrection correction(m_files, headOnly, &m_reader);
        ReportText report;
        EXPECT_EQ(correction.Process({path, "MV", 130}, report), CorrectionOutcome::Written)
            << report;
        EXPECT_TRUE(ReadFile(path) == whole);
        // Cleared so the next case starts with none of these files.
        std::filesystem::remove(path);
        std::filesystem::remove(m_dir / "exif.jpg");
        std::filesystem::remove(m_dir / "thumbnail.jpg");
    }
}

// exiv2 writes XMP right after EXIF, so an index between them would move away from the
// pictures it finds: the photo is left as it is rather than losing them.
TEST_F(WriteRecordedTest, ARewriteThatWouldLoseTheLaterPicturesLeavesThePhoto) {
    MakeStill(m_dir / "photo.jpg");
    const std::string still = ReadFile(m_dir / "photo.jpg");
    const std::vector<JpegSegment> segments = JpegHeadSegments(still).value();
    const auto exif = std::find_if(segments.begin(), segments.end(),
                                   [](const JpegSegment& s) { return s.marker == 0xe1; });
    ASSERT_NE(exif, segments.end());
    // EXIF and XMP both use APP1 (0xe1); the index is put between them.
    ASSERT_EQ(std::next(exif)->marker, 0xe1) << "XMP follows";
    const std::string before = WithSecondPicture(still, exif->at + exif->size, SmallJpeg(m_dir));
    WriteFile(m_dir / "photo.jpg", before, kModified);

    const Program run = Run({"--write-recorded", "--shift", "+0:02:10", "photo.jpg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("lose the pictures after its first one"), std::string::npos)
        << run.output;
    EXPECT_TRUE(ReadFile(m_dir / "photo.jpg") == before);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"photo.jpg"});
}

// Each photo's head is rewritten ahead, while the photo before it is written; what was
// rewritten ahead must count only for the head and the time change it was made from.
TEST_F(WriteRecordedTest, AHeadRewrittenAheadCountsOnlyForThePhotoAsItIsInItsTurn) {
    // A change made to the second photo once its head was read ahead, the offset it is then
    // processed with, and the time it must then read.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> changeSecond; // once its head went ahead
        std::int32_t secondOffset;
        RecordedTime secondAfter;
    };
    // As announced, 15:28:02 + 130 s = 15:30:12; a time changed to 2010-01-01 10:00:00 gives
    // 10:02:10; an offset of 60 gives 15:29:02.
    const Case cases[] = {
        {"as announced", [](const std::string&) {}, 130, {2008, 7, 12, 15, 30, 12}},
        {"its time changed",
         [](const std::string& path) {
             stampwright::testing::WriteExifTags(
                 path, {{"Exif.Photo.DateTimeOriginal", "2010:01:01 10:00:00"}});
         },
         130,
         {2010, 1, 1, 10, 2, 10}},
        {"another time change", [](const std::string&) {}, 60, {2008, 7, 12, 15, 29, 2}},
    };
    // A JPEG's head goes ahead; a raw, larger than what is read first, goes whole.
    const std::pair<const char*, std::function<void(const std::string&)>> seconds[] = {
        {"b.jpg", MakeStill}, {"b.nef", MakeRaw}};
    MetadataWriter writer;
    for (const auto& [secondName, makeSecond] : seconds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + secondName);
            const std::string photos[] = {m_dir / "a.jpg", m_dir / secondName, m_dir / "c.jpg"};
            // A new correction per case, so nothing read ahead in an earlier case carries over.
            RecordedTimeCorrection correction(m_files, writer, &m_reader);
            for (const std::string& photo : photos) {
                (photo == photos[1] ? makeSecond : MakeStill)(photo);
                // Announces each photo with 130 s once it is made, so its head can be rewritten
                // ahead for that offset.
                correction.WillCorrect(photo, 130);
            }
            ReportText report;
            EXPECT_EQ(correction.Process({photos[0], "MV", 130}, report),
                      CorrectionOutcome::Written);
            // The change comes after the first photo was processed, by which time the second's
            // head may already have been rewritten ahead.
            c.changeSecond(photos[1]);
            EXPECT_EQ(correction.Process({photos[1], "MV", c.secondOffset}, report),
                      CorrectionOutcome::Written);
            EXPECT_EQ(correction.Process({photos[2], "MV", 130}, report),
                      CorrectionOutcome::Written)
                << report;
            EXPECT_EQ(m_reader.Read(photos[0]), (RecordedTime{2008, 7, 12, 15, 30, 12}));
            EXPECT_EQ(m_reader.Read(photos[1]), c.secondAfter);
            EXPECT_EQ(m_reader.Read(photos[2]), (RecordedTime{2008, 7, 12, 15, 30, 12}));
            for (const std::string& photo : photos)
                std::filesystem::remove(photo);
        }
}

// Rewrites every photo but one whose head carries a mark, on which it hangs.
class HangingWriter : public MetadataWriter {
public:
    std::string ShiftPhoto(std::string_view original, std::int32_t offset,
                           std::string& problem) override {
        // ::pause() waits for a signal and the loop goes back to it, so the marked photo's rewrite
        // does not return.
        if (original.find("hang here") != std::string_view::npos) {
            for (;;)
                ::pause();
        }
        return MetadataWriter::ShiftPhoto(original, offset, problem);
    }
};

// A window asks before each job whether it can be taken without waiting, so that it answers
// its user while a photo's head is rewritten: never yes while a rewrite hangs.
TEST_F(WriteRecordedTest, ReadyNeverWaitsForAPhotosRewrite) {
    const std::string photos[] = {m_dir / "a.jpg", m_dir / "b.jpg"};
    for (const std::string& photo : photos)
        MakeStill(photo);
    // The mark goes into the second photo's head, so only its rewrite hangs.
    stampwright::testing::WriteExifTags(photos[1], {{"Exif.Image.ImageDescription", "hang here"}});
    const std::string hanging = ReadFile(photos[1]);
    {
        HangingWriter writer;
        RecordedTimeCorrection correction(m_files, writer, &m_reader);
        for (const std::string& photo : photos)
            correction.WillCorrect(photo, 130);
        bool ready = false;
        // Polls up to 1000 times 10 ms apart, about ten seconds, for the first photo to be ready.
        for (int tries = 0; tries < 1000 && !ready; ++tries) {
            ready = correction.Ready(photos[0]);
            if (!ready)
                ::usleep(10000);
        }
        EXPECT_TRUE(ready);
        ReportText report;
        EXPECT_EQ(correction.Process({photos[0], "MV", 130}, report), CorrectionOutcome::Written)
            << report;
        // Over about 0.3 s the hanging second photo is never reported ready.
        for (int tries = 0; tries < 30; ++tries) {
            EXPECT_FALSE(correction.Ready(photos[1]));
            ::usleep(10000);
        }
    }
    EXPECT_EQ(m_reader.Read(photos[0]), (RecordedTime{2008, 7, 12, 15, 30, 12}));
    // The second photo keeps every byte, and no file besides the two is left.
    EXPECT_TRUE(ReadFile(photos[1]) == hanging);
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

} // namespace
} // namespace stampwright::cli
