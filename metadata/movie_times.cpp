#include "movie_times.h"

#include "movie_headers.h"

namespace stampwright {
namespace {

using MediaInfoLib::MediaInfo;

// The wall-clock fields first, then the header dates defined as UTC.
const wchar_t* const kFields[] = {L"com.apple.quicktime.creationdate", L"Recorded_Date",
                                  L"Mastered_Date", L"Encoded_Date", L"Tagged_Date"};

// Header dates before the Unix epoch's end of 1970 are unset fields (the formats count from
// 1904 or 1970), not a clock's reading.
constexpr int kFirstHeaderYear = 1971;

} // namespace

std::optional<RecordedTime> ReadMovieTime(const std::string& path) {
    MediaInfo info;
    if (!ReadMovieHeaders(path, info))
        return std::nullopt;
    for (const wchar_t* field : kFields) {
        const std::optional<RecordedTime> time = ParseRecordedTime(GeneralField(info, field));
        if (time)
            return time;
    }
    return std::nullopt;
}

std::optional<TrueTimeReading> ReadPhoneMovieTrueTime(const std::string& path) {
    MediaInfo info;
    if (!ReadMovieHeaders(path, info))
        return std::nullopt;
    // MediaInfoLib 23 gives the phone's creation date under its QuickTime key, 25 as the
    // recorded date.
    std::optional<RecordedTime> wallClock;
    std::optional<int> zone;
    for (const wchar_t* field : {kFields[0], kFields[1]}) {
        const std::string creation = GeneralField(info, field);
        wallClock = ParseRecordedTime(creation);
        zone = ParseZoneAfterSeconds(creation);
        if (wallClock && zone)
            break;
    }
    if (!wallClock || !zone)
        return std::nullopt;
    for (const wchar_t* field : {L"Encoded_Date", L"Tagged_Date"}) {
        std::optional<RecordedTime> utc = ParseRecordedTime(GeneralField(info, field));
        if (utc && utc->utc && utc->year >= kFirstHeaderYear)
            return TrueTimeReading{TrueTimeSource::Phone, *wallClock, *utc, zone};
    }
    return std::nullopt;
}

} // namespace stampwright
