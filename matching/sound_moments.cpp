#include "sound_moments.h"

#include "movie_names.h"
#include "sound_lag.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace stampwright {
namespace {

// The reference camera's sounds held at once: 64 traces of at most 240 kB each. The other
// camera's are read one at a time, so memory stays bounded whatever the number of movies.
constexpr std::size_t kSoundsAtOnce = 64;
// A clear lag over minutes of shared sound can reach a clarity of several hundred; capped, one
// movie pair weighs as much as a few well-matched photo pairs and never outweighs many.
constexpr double kHeaviestVote = 100;

struct HeardMovie {
    TimeValue start = 0;
    SoundTrace trace;
};

// When, by its camera's clock, a movie's sound starts.
double Start(TimeValue movieStart, const SoundTrace& sound) {
    return static_cast<double>(movieStart) + sound.start;
}

std::vector<const TimedFile*> Movies(const std::vector<TimedFile>& files) {
    std::vector<const TimedFile*> movies;
    for (const TimedFile& file : files) {
        if (HasMovieExtension(file.path))
            movies.push_back(&file);
    }
    return movies;
}

// The sounds of up to kSoundsAtOnce movies from `from` on; movies without sound are left out.
std::vector<HeardMovie> HearBlock(const std::vector<const TimedFile*>& movies, std::size_t from,
                                  const SoundReader& read) {
    std::vector<HeardMovie> heard;
    const std::size_t end = std::min(movies.size(), from + kSoundsAtOnce);
    for (std::size_t index = from; index < end; ++index) {
        if (std::optional<SoundTrace> trace = read(movies[index]->path))
            heard.push_back({movies[index]->time, std::move(*trace)});
    }
    return heard;
}

} // namespace

std::vector<ClockVote> SoundMomentVotes(const std::vector<TimedFile>& reference,
                                        const std::vector<TimedFile>& other,
                                        const SoundReader& read) {
    const std::vector<const TimedFile*> referenceMovies = Movies(reference);
    const std::vector<const TimedFile*> otherMovies = Movies(other);
    std::vector<ClockVote> votes;
    if (otherMovies.empty())
        return votes;
    for (std::size_t from = 0; from < referenceMovies.size(); from += kSoundsAtOnce) {
        const std::vector<HeardMovie> block = HearBlock(referenceMovies, from, read);
        for (std::size_t index = 0; index < otherMovies.size() && !block.empty(); ++index) {
            const std::optional<SoundTrace> sound = read(otherMovies[index]->path);
            for (std::size_t heard = 0; sound && heard < block.size(); ++heard) {
                // The other movie's sound starts `seconds` into the reference movie's.
                if (const std::optional<SoundLag> lag = FindSoundLag(block[heard].trace, *sound))
                    votes.push_back({Start(block[heard].start, block[heard].trace) + lag->seconds -
                                         Start(otherMovies[index]->time, *sound),
                                     std::min(lag->clarity, kHeaviestVote)});
            }
        }
    }
    return votes;
}

} // namespace stampwright
