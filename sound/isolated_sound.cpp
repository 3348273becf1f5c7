#include "isolated_sound.h"

#include "isolated_call.h"
#include "memory_limit.h"
#include "movie_sound.h"
#include "trace_wire.h"

#include <chrono>

namespace stampwright {
namespace {

// Ten minutes of sound decode in a few seconds here; only the sound track is decoded.
constexpr auto kPatience = std::chrono::seconds(60);
// The wire size of the longest trace, with room to spare.
constexpr std::size_t kMostWireBytes = 2 * kLongestTrace * sizeof(float);
// What one movie's decoding may take beyond what the copy already holds.
constexpr unsigned long long kDecodingMemory = 512ull << 20;

} // namespace

std::optional<SoundTrace> ReadMovieSoundIsolated(const std::string& path) {
    const std::optional<std::string> wire = RunIsolated(
        [&path] {
            LimitMemoryGrowth(kDecodingMemory);
            const std::optional<SoundTrace> trace = ReadMovieSound(path);
            return trace ? TraceToWire(*trace) : std::string();
        },
        kPatience, kMostWireBytes);
    if (!wire || wire->empty())
        return std::nullopt;
    return TraceFromWire(*wire);
}

} // namespace stampwright
