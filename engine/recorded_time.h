#pragma once

#include "time_stamp.h"

#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// A time a camera recorded inside a file, as the calendar fields it wrote.
struct RecordedTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The formats that define their header time as UTC (QuickTime/MP4 movie headers,
    // Matroska); every other recorded time is the camera's own wall clock.
    bool utc = false;

    bool operator==(const RecordedTime&) const = default;
};

// Reads the shooting time a file records, if any. Implemented over the metadata libraries
// outside the engine, so that nothing here depends on them.
class RecordedTimeReader {
public:
    virtual ~RecordedTimeReader() = default;
    virtual std::optional<RecordedTime> Read(const std::string& path) = 0;
    // Says that `path` will be read after every path announced before it, so that a reader
    // may start on it early; paths may still be skipped or read unannounced.
    virtual void WillRead(std::string_view /*path*/) {}
    // Whether Read(path) would answer without waiting, for a caller that must never wait,
    // such as a window. A reader that reads ahead moves its reading on here, without waiting
    // itself; `path` and every path announced before it are then taken as reached.
    virtual bool Ready(std::string_view /*path*/) { return true; }
};

// The instant a recorded time stands for, as a file's time would: a wall clock through the
// local zone's rules of that date (mktime), a UTC header time as it is, unless
// `utcHeadersAreLocal` says the camera wrote its wall clock there. Nothing for fields no
// calendar holds.
std::optional<TimeValue> InstantOf(const RecordedTime& recorded, bool utcHeadersAreLocal);

// The instant of the time `path` records, if it records one.
std::optional<TimeValue> RecordedInstant(RecordedTimeReader& reader, const std::string& path,
                                         bool utcHeadersAreLocal);

// "YYYY:MM:DD HH:MM:SS", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", with anything after
// the seconds (sub-seconds, a zone, " UTC") ignored, and "UTC " before it allowed: the forms
// photo and movie tags take. Also the two AVI forms, "Mon Mar 10 15:04:43 2003" and
// "2009/10/27 12:14:34". A zone never moves the wall clock. Nothing for other text or for a
// camera's empty date ("0000:00:00 00:00:00").
std::optional<RecordedTime> ParseRecordedTime(std::string_view text);

} // namespace stampwright
