#include "true_time_votes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

namespace stampwright {
namespace {

// A GPS fix or a network-kept clock tells the instant to the second, as surely as a pair of
// photos whose features many dozens of points verify.
constexpr double kTrueTimeWeight = 50;

struct FileShift {
    double shift = 0;
    TrueTimeSource source = TrueTimeSource::Gps;
};

// The zone of the reading nearest in UTC time among those that name one.
std::optional<int> NearestZone(const std::vector<TrueTimeReading>& readings, std::int64_t utc) {
    std::optional<int> zone;
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (const TrueTimeReading& reading : readings) {
        const std::int64_t apart = std::llabs(CalendarSeconds(reading.utc) - utc);
        if (reading.zoneSeconds && apart < nearest) {
            nearest = apart;
            zone = reading.zoneSeconds;
        }
    }
    return zone;
}

int ZoneOfShot(const TrueTimeReading& reading, const std::vector<TrueTimeReading>& readings,
               std::int64_t utc, const ZoneAt& zoneAt) {
    if (reading.zoneSeconds)
        return *reading.zoneSeconds;
    if (const std::optional<int> zone = NearestZone(readings, utc))
        return *zone;
    return zoneAt(static_cast<TimeValue>(utc));
}

std::vector<FileShift> FileShifts(const std::vector<TrueTimeReading>& readings,
                                  const ZoneAt& zoneAt) {
    std::vector<FileShift> shifts;
    for (const TrueTimeReading& reading : readings) {
        const std::int64_t utc = CalendarSeconds(reading.utc);
        const int zone = ZoneOfShot(reading, readings, utc, zoneAt);
        shifts.push_back(
            {static_cast<double>(utc + zone - CalendarSeconds(reading.wallClock)), reading.source});
    }
    std::sort(shifts.begin(), shifts.end(),
              [](const FileShift& a, const FileShift& b) { return a.shift < b.shift; });
    return shifts;
}

// The sorted shifts' chain of neighbours no further apart than a peak joins that holds the
// one nearest `peak`.
std::pair<std::size_t, std::size_t> PeakRange(const std::vector<FileShift>& shifts, double peak) {
    std::size_t nearest = 0;
    for (std::size_t index = 1; index < shifts.size(); ++index) {
        if (std::fabs(shifts[index].shift - peak) < std::fabs(shifts[nearest].shift - peak))
            nearest = index;
    }
    std::size_t first = nearest;
    while (first > 0 && shifts[first].shift - shifts[first - 1].shift <= kPeakJoinSeconds)
        --first;
    std::size_t last = nearest + 1;
    while (last < shifts.size() && shifts[last].shift - shifts[last - 1].shift <= kPeakJoinSeconds)
        ++last;
    return {first, last};
}

} // namespace

int LocalZoneAt(TimeValue instant) {
    const auto time = static_cast<std::time_t>(instant);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return 0;
    return static_cast<int>(local.tm_gmtoff);
}

CameraTrueTime TrueTimeOfCamera(const std::vector<TrueTimeReading>& readings,
                                const ZoneAt& zoneAt) {
    CameraTrueTime camera;
    const std::vector<FileShift> shifts = FileShifts(readings, zoneAt);
    std::vector<ClockVote> votes;
    for (const FileShift& file : shifts)
        votes.push_back({file.shift, 1});
    camera.answer = AnswerFromVotes(std::move(votes), "true time");
    camera.files = static_cast<int>(readings.size());
    if (!camera.answer.shift)
        return camera;
    const auto [first, last] = PeakRange(shifts, camera.answer.exactShift);
    for (std::size_t index = first; index < last; ++index) {
        camera.peakShifts.push_back(shifts[index].shift);
        ++(shifts[index].source == TrueTimeSource::Gps ? camera.gpsPhotos : camera.phoneMovies);
    }
    return camera;
}

void AddTrueTimeVotes(std::vector<ClockVote>& votes, const CameraTrueTime& first,
                      const CameraTrueTime& second) {
    if (!first.answer.shift || !second.answer.shift)
        return;
    // Each camera's true-time shift is true time minus its clock, so the first camera's time
    // minus the second's is the second's shift minus the first's.
    for (const double shift : second.peakShifts)
        votes.push_back({shift - first.answer.exactShift, kTrueTimeWeight});
    for (const double shift : first.peakShifts)
        votes.push_back({second.answer.exactShift - shift, kTrueTimeWeight});
}

} // namespace stampwright
