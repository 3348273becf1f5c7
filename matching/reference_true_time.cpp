/*
 * Finds the reference camera's true-time shift and an evidence line, from the reference's own GPS
 * photos and phone movies or, failing those, through another camera whose true time and shift
 * against the reference are both known. trueTimes[0] is the reference and shifts[i - 1] belongs to
 * trueTimes[i]. A result carrying unknownReason says why no shift was found; nullopt means no
 * camera had files.
 */
#include "reference_true_time.h"

#include <algorithm>
#include <cstddef>

namespace stampwright {
namespace {

std::string Count(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Names only the kinds of evidence there are: 2 GPS photos and no movies give "GPS, 2 photos".
std::string Evidence(const CameraTrueTime& camera) {
    const std::string photos = Count(camera.gpsPhotos, "photo", "photos");
    const std::string movies = Count(camera.phoneMovies, "movie", "movies");
    if (camera.phoneMovies == 0)
        return "GPS, " + photos;
    if (camera.gpsPhotos == 0)
        return "phone time, " + movies;
    return "GPS and phone time, " + photos + " and " + movies;
}

// The camera after the reference with a known shift whose true time rests on the most files.
std::optional<std::size_t> BestGoBetween(const std::vector<CameraTrueTime>& trueTimes,
                                         const std::vector<ClockAnswer>& shifts) {
    std::optional<std::size_t> best;
    // camera <= shifts.size() keeps shifts[camera - 1] in range; ties keep the earlier camera,
    // since only a strictly larger moments count replaces it.
    for (std::size_t camera = 1; camera < trueTimes.size() && camera <= shifts.size(); ++camera) {
        if (!trueTimes[camera].answer.shift || !shifts[camera - 1].shift)
            continue;
        if (!best || trueTimes[camera].answer.moments > trueTimes[*best].answer.moments)
            best = camera;
    }
    return best;
}

ReferenceTrueTime Unknown(std::string reason) {
    ReferenceTrueTime unknown;
    unknown.unknownReason = std::move(reason);
    return unknown;
}

} // namespace

std::optional<ReferenceTrueTime> TrueTimeOfReference(const std::vector<CameraTrueTime>& trueTimes,
                                                     const std::vector<ClockAnswer>& shifts,
                                                     const std::vector<std::string>& names) {
    if (std::none_of(trueTimes.begin(), trueTimes.end(),
                     [](const CameraTrueTime& camera) { return camera.files > 0; }))
        return std::nullopt;
    const CameraTrueTime& own = trueTimes.front();
    if (own.answer.shift)
        return ReferenceTrueTime{own.answer.shift, Evidence(own), {}};
    if (own.answer.contradictory)
        return Unknown(own.answer.unknownReason);
    const std::optional<std::size_t> between = BestGoBetween(trueTimes, shifts);
    if (!between)
        return Unknown(own.files > 0 ? own.answer.unknownReason
                                     : "no camera with a known shift tells true time clearly");
    // True time minus the reference's clock: the go-between's own, less the reference's time
    // minus the go-between's.
    const CameraTrueTime& other = trueTimes[*between];
    // Example: go-between's true time minus its clock 100.4 s and reference minus go-between 30.2
    // s give 70.2 s, which RoundedAnswer then turns into a shift or a reason.
    const ClockAnswer moved =
        RoundedAnswer(other.answer.exactShift - shifts[*between - 1].exactShift, 0, 0);
    if (!moved.shift)
        return Unknown(moved.unknownReason);
    return ReferenceTrueTime{moved.shift, Evidence(other) + ", through " + names[*between], {}};
}

} // namespace stampwright
