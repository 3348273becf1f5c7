/*
 * Reads a movie's sound into a SoundTrace and lines two traces up with FindSoundLag. Every movie
 * test runs once with each reader in kReaders, so reading in this process and reading in a worker
 * must meet the same expectations. Movies are written into a TempDir by WriteMovie from made-up
 * event sounds at kMovieRate, then read back. The tests check trace length (seconds times
 * kTraceRate changes), a sound that starts after the picture, and the refusal of files that hold
 * no readable sound. The wire form that carries a trace back from the worker is tested too:
 * TraceToWire and TraceFromWire must round trip, and TraceFromWire must refuse bytes broken in
 * each way that Wire builds.
 */
#include "file_fixture.h"
#include "isolated_sound.h"
#include "made_sound.h"
#include "movie_sound.h"
#include "sound_lag.h"
#include "trace_wire.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::EventSound;
using testing::Heard;
using testing::Hiss;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteMovie;

// Neither the movies' rate nor their stereo is the rate and mono the sound is heard at.
constexpr int kMovieRate = 22050;
// Given to WriteMovie and WriteFile as each file's time; no check below depends on its value.
constexpr TimeValue kStart = 1717250400;

using SoundRead = std::function<std::optional<SoundTrace>(const std::string&)>;
// Each test loops over both entries and puts the name in SCOPED_TRACE, so a failure says which way
// of reading broke; both give nullopt when no sound can be read.
const std::vector<std::pair<std::string, SoundRead>> kReaders = {
    {"in this process", ReadMovieSound}, {"in a worker", ReadMovieSoundIsolated}};

// Two cameras' movies of one event, in either container, heard in or out of this process,
// line up where they were cut from it.
TEST(MovieSound, MoviesOfOneEventLineUp) {
    const TempDir folder;
    const std::vector<float> event = EventSound(21, 40, kMovieRate);
    // The first movie hears the event from 0 s for 30 s at full level with no hiss; the second
    // hears it from 6.4 s for 20 s at 0.4, with hiss added.
    WriteMovie(folder / "first.mov", Heard(event, 0, 30, kMovieRate, 1, {}), kMovieRate, kStart);
    WriteMovie(folder / "second.mkv",
               Heard(event, 6.4, 20, kMovieRate, 0.4f, Hiss(22, 20, kMovieRate, 0.01f)), kMovieRate,
               kStart);
    for (const auto& [name, read] : kReaders) {
        SCOPED_TRACE(name);
        const std::optional<SoundTrace> first = read(folder / "first.mov");
        const std::optional<SoundTrace> second = read(folder / "second.mkv");
        ASSERT_TRUE(first && second);
        // A 30 s movie gives about 30 * kTraceRate changes, within 2 either way.
        EXPECT_NEAR(static_cast<double>(first->changes.size()), 30.0 * kTraceRate, 2);
        EXPECT_NEAR(static_cast<double>(second->changes.size()), 20.0 * kTraceRate, 2);
        const std::optional<SoundLag> lag = FindSoundLag(*first, *second);
        ASSERT_TRUE(lag);
        // The lag is where the second movie starts within the first: 6.4 s, to within 0.05 s, even
        // though the second is quieter, hissing and in the other container.
        EXPECT_NEAR(lag->seconds, 6.4, 0.05);
    }
}

// A sound that starts after its movie's picture does says when, so that its lag counts from
// the movie's start.
TEST(MovieSound, SoundStartingAfterThePicture) {
    const TempDir folder;
    // The extra 2.5 puts this movie's sound 2.5 s after its picture, and the trace must report
    // that in start; prompt.mov must report exactly 0.
    WriteMovie(folder / "late.mov", EventSound(24, 10, kMovieRate), kMovieRate, kStart, 2.5);
    WriteMovie(folder / "prompt.mov", EventSound(24, 10, kMovieRate), kMovieRate, kStart);
    for (const auto& [name, read] : kReaders) {
        SCOPED_TRACE(name);
        const std::optional<SoundTrace> late = read(folder / "late.mov");
        const std::optional<SoundTrace> prompt = read(folder / "prompt.mov");
        ASSERT_TRUE(late && prompt);
        EXPECT_NEAR(late->start, 2.5, 0.01);
        EXPECT_EQ(prompt->start, 0);
    }
}

// Files no sound can be read from give nothing, and cost nothing else; a movie cut short
// gives the sound before the cut.
TEST(MovieSound, HostileAndUndecodableFiles) {
    const TempDir folder;
    const std::vector<float> event = EventSound(23, 20, kMovieRate);
    WriteMovie(folder / "whole.mkv", event, kMovieRate, kStart);
    WriteMovie(folder / "whole.mov", event, kMovieRate, kStart);
    // A movie written with no samples at all.
    WriteMovie(folder / "silent_film.mov", {}, kMovieRate, kStart);
    const std::string mkv = ReadFile(folder / "whole.mkv");
    const std::string mov = ReadFile(folder / "whole.mov");
    // The two containers are cut to half their bytes; the table below expects only the cut mkv to
    // still give sound.
    WriteFile(folder / "cut.mkv", mkv.substr(0, mkv.size() / 2), kStart);
    WriteFile(folder / "cut.mov", mov.substr(0, mov.size() / 2), kStart);
    WriteFile(folder / "header_only.mkv", mkv.substr(0, 300), kStart);
    // 100000 copies of one byte, with no container structure behind the extension.
    WriteFile(folder / "noise.mp4", std::string(100000, '\xa5'), kStart);
    WriteFile(folder / "empty.mov", "", kStart);
    // These two are text that name whole.mkv in a playlist form and a concatenation-list form;
    // each must give nothing rather than the named movie's sound.
    WriteFile(folder / "playlist.mov", "#EXTM3U\n#EXTINF:10,\nwhole.mkv\n", kStart);
    WriteFile(folder / "sequence.mov", "ffconcat version 1.0\nfile whole.mkv\n", kStart);
    struct Row {
        const char* file;
        bool heard;
    };
    // Only cut.mkv is heard; missing.mov is never written, so reading it checks a path that does
    // not exist.
    for (const Row& row :
         {Row{"silent_film.mov", false}, Row{"cut.mov", false}, Row{"header_only.mkv", false},
          Row{"noise.mp4", false}, Row{"empty.mov", false}, Row{"playlist.mov", false},
          Row{"sequence.mov", false}, Row{"missing.mov", false}, Row{"cut.mkv", true}}) {
        for (const auto& [name, read] : kReaders) {
            SCOPED_TRACE(std::string(row.file) + " " + name);
            const std::optional<SoundTrace> trace = read(folder / row.file);
            EXPECT_EQ(trace.has_value(), row.heard);
            if (trace) { // about the first half of the twenty seconds
                // A tolerance of 2 * kTraceRate allows the cut to land up to 2 s either side of
                // the 10 s mark.
                EXPECT_NEAR(static_cast<double>(trace->changes.size()), 10.0 * kTraceRate,
                            2.0 * kTraceRate);
            }
        }
    }
    // A folder's path rather than a file's gives nothing from the worker.
    EXPECT_FALSE(ReadMovieSoundIsolated(folder.Path().string()));
}

TEST(TraceWire, RoundTrip) {
    // The values include a negative one and a very small 1e-30f, and EXPECT_EQ compares the float
    // vectors exactly, so the wire must carry each value unchanged.
    const SoundTrace trace{{0.f, 1.5f, -2.25f, 1e-30f}, 1.25};
    const std::optional<SoundTrace> back = TraceFromWire(TraceToWire(trace));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->changes, trace.changes);
    EXPECT_EQ(back->start, 1.25);
    // An empty trace still round trips, to zero changes.
    EXPECT_EQ(TraceFromWire(TraceToWire(SoundTrace{}))->changes.size(), 0u);
}

// Lays out the bytes these rows feed TraceFromWire: a 4-byte count, an 8-byte double start, then
// the floats, all in native byte order, so that one part can be broken at a time; for example,
// Wire(3, {1, 2}) is 4 + 8 + 8 = 20 bytes while its count promises 12 bytes of values.
std::string Wire(std::uint32_t count, const std::vector<float>& values, double start = 0) {
    std::string wire(sizeof count + sizeof start, '\0');
    std::memcpy(wire.data(), &count, sizeof count);
    std::memcpy(wire.data() + sizeof count, &start, sizeof start);
    wire.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    return wire;
}

// Bytes from a worker that died part-way or went astray are no trace.
TEST(TraceWire, RefusesBrokenBytes) {
    // Each row breaks one rule: bytes too short for a count, a count that differs from the values,
    // more than kLongestTrace values, a NaN or infinite value, a count with no start after it, or
    // a start that is NaN, negative or 61.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"no count", "ab"},
        {"fewer values than counted", Wire(3, {1, 2})},
        {"more values than counted", Wire(1, {1, 2})},
        {"more than ten minutes", Wire(static_cast<std::uint32_t>(kLongestTrace + 1),
                                       std::vector<float>(kLongestTrace + 1))},
        {"no number", Wire(2, {1, std::numeric_limits<float>::quiet_NaN()})},
        {"endless", Wire(1, {std::numeric_limits<float>::infinity()})},
        {"no start", std::string(4, '\0')},
        {"a start that is no number", Wire(1, {1}, std::numeric_limits<double>::quiet_NaN())},
        {"a start before the movie's", Wire(1, {1}, -1)},
        {"a start past a minute", Wire(1, {1}, 61)},
    };
    // Every row must give nullopt; the row's name is printed with any failure.
    for (const auto& [name, wire] : rows)
        EXPECT_FALSE(TraceFromWire(wire)) << name;
}

} // namespace
} // namespace stampwright
