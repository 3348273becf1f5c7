/*
 * Builds the report row for a `--write-recorded` run that is killed part-way and then undone. One
 * JPEG and one MP4 are made with ffmpeg and exiftool, and a copy of them is corrected to learn
 * each sample's fully corrected bytes. A card folder is then filled with 400 copies, and the CLI
 * is killed once its first file has changed. The test counts files that are whole or half-written,
 * runs `--undo`, and compares every name and byte with the card as it was before. `Print` gets the
 * row along with a pass flag.
 */
#include "write_faults.h"

#include "report_support.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace stampwright::reliability {
namespace {

using Contents = std::map<std::string, std::string>; // name -> bytes

// Maps each entry directly in `folder` to its bytes, keyed by file name alone, so the maps of two
// folders compare name for name.
Contents ContentsOf(const fs::path& folder) {
    Contents contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = ReadAll(entry.path());
    return contents;
}

// A camera's JPEG with its dates, and an MP4 whose headers hold one, made by Debian's tools.
bool MakeSamples(const fs::path& folder) {
    // Each tool runs inside `folder`, and the commands are chained with `&&`, so a missing or
    // failing tool makes the status nonzero and the result false.
    const std::string at = "cd '" + folder.string() + "' && ";
    return std::system((at + "ffmpeg -loglevel error -f lavfi -i testsrc=size=640x480 "
                             "-frames:v 1 photo.jpg && exiftool -q -overwrite_original "
                             "'-DateTimeOriginal=2008:07:12 15:28:02' '-CreateDate=2008:07:12 "
                             "15:28:02' photo.jpg && ffmpeg -loglevel error -f lavfi -i "
                             "testsrc=size=64x48:d=1 -c:v mpeg4 -metadata "
                             "creation_time=2008-07-12T13:28:02Z clip.mp4")
                           .c_str()) == 0;
}

// Counts the files that hold neither their old bytes nor the fully corrected ones.
int HalfWritten(const Contents& now, const Contents& before, const Contents& corrected) {
    // Only names already present before the run are checked, so stray new files are never counted;
    // a name absent from `now` counts as neither.
    int half = 0;
    for (const auto& [name, bytes] : now) {
        const auto old = before.find(name);
        if (old != before.end() && bytes != old->second && bytes != corrected.at(name))
            ++half;
    }
    return half;
}

void WriteRecordedKilledThenUndone() {
    const Scratch work;
    const Scratch journals;
    // Points the CLI's state folder at an empty scratch folder, so both the killed run and
    // `--undo` share it and start from nothing.
    setenv("XDG_STATE_HOME", journals.Path().c_str(), 1);
    const fs::path samples = work.Path() / "samples";
    const fs::path card = work.Path() / "card";
    fs::create_directories(samples);
    fs::create_directories(card);
    if (!MakeSamples(samples)) {
        Print({"recorded times written, killed part-way", "ffmpeg or exiftool missing", 0, 0, false,
               "samples could not be made"},
              false);
        return;
    }
    // What a correction makes of each sample, to tell whole files from half-written ones.
    fs::copy(samples, work.Path() / "corrected");
    RunCli(work.Path() / "corrected", "--write-recorded --shift +0:02:10",
           ListOf(work.Path() / "corrected"));
    const Contents sampleBefore = ContentsOf(samples);
    const Contents sampleAfter = ContentsOf(work.Path() / "corrected");
    Contents corrected;
    // Even indexes copy the photo and odd ones the clip, making 200 of each; for example,
    // `7_clip.mp4` is expected to end up with the clip's corrected bytes.
    for (int i = 0; i < 400; ++i) {
        const std::string sample = i % 2 == 0 ? "photo.jpg" : "clip.mp4";
        const std::string name = std::to_string(i) + "_" + sample;
        fs::copy_file(samples / sample, card / name);
        corrected[name] = sampleAfter.at(sample);
    }
    const Contents before = ContentsOf(card);
    // The killed run gets its files from this list rather than from a folder.
    std::ofstream(work.Path() / "list.txt") << ListOf(card);
    // Killed a little after the first file was corrected, somewhere in the middle of the run.
    KillCliOnceBegun(
        work.Path() / "list.txt", {"--write-recorded", "--shift", "+0:02:10"},
        [&] { return ReadAll(card / "0_photo.jpg") != before.at("0_photo.jpg"); },
        std::chrono::milliseconds(150));
    // Taken right after the kill: a file counts as done only if all of its bytes equal its
    // corrected form.
    const Contents killed = ContentsOf(card);
    int done = 0;
    for (const auto& [name, bytes] : killed)
        done += bytes == corrected[name] ? 1 : 0;
    const int half = HalfWritten(killed, before, corrected);
    // Runs with no file list, so undo has only the journal to go on.
    const CliRun undo = RunCli(work.Path(), "--undo", "");
    const Contents after = ContentsOf(card);
    // Map equality needs the same names as well as the same bytes, so a stray file left behind or
    // a file removed both fail it.
    const bool exact = after == before;
    // The pass needs all of these: the correction must really change the samples, because
    // otherwise untouched files would count as done; undo must exit 0 and restore every byte; and
    // `done` must lie strictly between 0 and 400, so the kill landed mid-run.
    Print({"recorded times written, killed part-way",
           "--write-recorded on 200 JPEGs and 200 MP4s, SIGKILL 150 ms after the first was "
           "corrected, then --undo",
           static_cast<int>(before.size()), static_cast<int>(after.size()), exact,
           "undo exit " + std::to_string(undo.status) + "; " + std::to_string(done) +
               " corrected and " + std::to_string(half) + " half-written at the kill, " +
               std::to_string(killed.size() - before.size()) + " stray files; " +
               (exact ? "every byte back" : "files differ")},
          sampleBefore != sampleAfter && undo.status == 0 && exact && done > 0 &&
              done < static_cast<int>(before.size()));
}

} // namespace

// Runs the single write-fault scenario, which prints its own row.
void ReportWriteFaults() {
    WriteRecordedKilledThenUndone();
}

} // namespace stampwright::reliability
