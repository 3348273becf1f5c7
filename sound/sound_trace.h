#pragma once

#include <cstddef>
#include <vector>

namespace stampwright {

// Movies' sound is compared by how its loudness changes, not by its waveform: two cameras'
// microphones hear the same event with different filters, echoes and slightly different
// sample clocks, which over minutes smear a waveform's alignment but not its loudness. The
// change every hundredth of a second still places a lag well within a second.
inline constexpr int kTraceRate = 100; // values a second
// The sound is decoded at this rate before its loudness is taken: speech and most event
// sounds lie below its 4 kHz limit, and decoding is cheap at it.
inline constexpr int kHearingRate = 8000;
// Only the first ten minutes of a movie are kept, so that one movie's trace stays small
// (240 kB) whatever its length.
inline constexpr std::size_t kLongestTrace = std::size_t{600} * kTraceRate;

// A sound that starts later than this after its movie does has a damaged time stamp; it is
// taken to start with the movie.
inline constexpr double kLatestSoundStart = 60;

// A movie's sound as the matching compares it: for each step of 1 / kTraceRate seconds from
// the sound's start, how much louder (in natural log of its energy) it got than the step
// before; and when the sound starts, in seconds after the movie itself (some containers start
// the sound a little after the picture).
struct SoundTrace {
    std::vector<float> changes;
    double start = 0;
};

// Turns mono samples at kHearingRate into a trace, step by step, keeping at most
// kLongestTrace values.
class TraceBuilder {
public:
    void Add(const float* samples, std::size_t count);
    bool Full() const { return m_trace.changes.size() >= kLongestTrace; }
    // The trace so far; a last step not yet complete is left out.
    SoundTrace Take();

private:
    SoundTrace m_trace;
    double m_energy = 0;
    std::size_t m_samplesInStep = 0;
    double m_lastLoudness = 0;
    bool m_started = false;
};

} // namespace stampwright
