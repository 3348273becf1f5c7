#pragma once

#include "recorded_time.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// Where a file's true time comes from: a photo's GPS fix, or a phone movie's header, which a
// phone writes from its network-kept clock.
enum class TrueTimeSource { Gps, Phone };

// What one file says about its camera's clock against true time: the camera's own wall clock
// for the shot, as its shooting time is read, next to the same instant in UTC from a clock
// that keeps true time, and the zone of the shot where the file names one.
struct TrueTimeReading {
    TrueTimeSource source = TrueTimeSource::Gps;
    RecordedTime wallClock;
    RecordedTime utc;
    std::optional<int> zoneSeconds; // east of UTC

    bool operator==(const TrueTimeReading&) const = default;
};

// Reads what a file says about true time, if anything. Implemented over the metadata
// libraries outside the engine.
class TrueTimeReader {
public:
    using Take = std::function<void(std::size_t number, std::optional<TrueTimeReading> reading)>;

    virtual ~TrueTimeReader() = default;
    virtual std::optional<TrueTimeReading> Read(const std::string& path) = 0;
    // Reads every path and hands each one's reading to `take` with its number, in no
    // particular order; a reader may read several at once.
    virtual void ReadEach(const std::vector<std::string>& paths, const Take& take) {
        for (std::size_t number = 0; number < paths.size(); ++number)
            take(number, Read(paths[number]));
    }
};

// The zones clocks are set to lie between UTC-14:59 and UTC+14:59.
inline constexpr int kWidestZoneSeconds = 15 * 3600 - 60;

// A zone as files write it: "+09:00", "-0530", "+09" or "Z"; nothing for anything else or a
// zone no clock is set to.
std::optional<int> ParseZone(std::string_view text);

// The zone after a stamp's seconds, "2024-05-01T14:03:22+0200" or with sub-seconds
// ("...22.120+02:00"), as phones write their movies' creation date; nothing where none is
// written or it is no zone.
std::optional<int> ParseZoneAfterSeconds(std::string_view stamp);

// Seconds from 1970-01-01 00:00:00 to the calendar fields, counted as if no zone applied, so
// that two recorded times subtract to their difference on a wall clock. Days past a month's
// end run on into the next month, as the C library's calendar does.
std::int64_t CalendarSeconds(const RecordedTime& time);

} // namespace stampwright
