/*
 * Parses the calendar fields cameras write into file tags and turns them into instants.
 * ParseRecordedTime drops a leading "UTC ", tries the year-first numeric form and then the AVI
 * weekday form. Each form is read left to right by Digits and Separator, which share one cursor,
 * and Plausible then screens the fields. InstantOf converts the fields through timegm or mktime,
 * and RecordedInstant applies it to whatever a reader returns.
 */
#include "recorded_time.h"

#include <array>
#include <charconv>
#include <ctime>

namespace stampwright {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads exactly `width` digits at `at`, moving past them.
bool Digits(std::string_view text, std::size_t& at, std::size_t width, int& value) {
    // A field running past the end fails without moving `at`.
    if (at + width > text.size())
        return false;
    for (std::size_t i = at; i < at + width; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Every byte was checked as a digit and at most four are read, so the value always fits in an
    // int.
    std::from_chars(text.data() + at, text.data() + at + width, value);
    at += width;
    return true;
}

bool Separator(std::string_view text, std::size_t& at, std::string_view allowed) {
    // At the end of the text this fails and leaves `at` where it was.
    if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos)
        return false;
    ++at;
    return true;
}

// A camera's empty date fails here, since year and month are 0. Day is only checked against 31, so
// Feb 31 passes, and second 60 allows a leap second.
bool Plausible(const RecordedTime& t) {
    return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

// "YYYY?MM?DD?HH:MM:SS" with the given date separators.
std::optional<RecordedTime> Numeric(std::string_view text, std::string_view dateSeparators) {
    RecordedTime t;
    std::size_t at = 0;
    // The && chain stops at the first field that fails. Passing "/" among the date separators is
    // what accepts "2009/10/27 12:14:34".
    const bool read = Digits(text, at, 4, t.year) && Separator(text, at, dateSeparators) &&
                      Digits(text, at, 2, t.month) && Separator(text, at, dateSeparators) &&
                      Digits(text, at, 2, t.day) && Separator(text, at, " T") &&
                      Digits(text, at, 2, t.hour) && Separator(text, at, ":") &&
                      Digits(text, at, 2, t.minute) && Separator(text, at, ":") &&
                      Digits(text, at, 2, t.second);
    if (!read || !Plausible(t))
        return std::nullopt;
    // Nothing after the seconds is parsed; it is only searched for "UTC".
    t.utc = text.substr(at).find("UTC") != std::string_view::npos;
    return t;
}

// "Mon Mar 10 15:04:43 2003", as AVI files write it.
std::optional<RecordedTime> AviText(std::string_view text) {
    // A month name that is not found leaves month 0, which Plausible rejects.
    if (text.size() < 24 || text[3] != ' ' || text[7] != ' ')
        return std::nullopt;
    RecordedTime t;
    for (std::size_t month = 0; month < kMonths.size(); ++month)
        if (text.substr(4, 3) == kMonths[month])
            t.month = static_cast<int>(month) + 1;
    std::size_t at = 8;
    // For "Mon Mar  9 …" the day is one digit at 9; for "Mon Mar 10 …" it is two digits at 8.
    if (text[at] == ' ')
        ++at; // a day below 10 may be padded with a blank
    const std::size_t dayWidth = at == 9 ? 1 : 2;
    const bool read = Digits(text, at, dayWidth, t.day) && Separator(text, at, " ") &&
                      Digits(text, at, 2, t.hour) && Separator(text, at, ":") &&
                      Digits(text, at, 2, t.minute) && Separator(text, at, ":") &&
                      Digits(text, at, 2, t.second) && Separator(text, at, " ") &&
                      Digits(text, at, 4, t.year);
    if (!read || !Plausible(t))
        return std::nullopt;
    return t;
}

} // namespace

std::optional<RecordedTime> ParseRecordedTime(std::string_view text) {
    const bool utcFirst = text.starts_with("UTC ");
    if (utcFirst)
        text.remove_prefix(4);
    // The AVI form starts with a letter, so Numeric fails on its first Digits call and the AVI
    // parser runs.
    std::optional<RecordedTime> time = Numeric(text, ":-/");
    if (!time)
        time = AviText(text);
    if (time && utcFirst)
        time->utc = true;
    return time;
}

std::optional<TimeValue> InstantOf(const RecordedTime& recorded, bool utcHeadersAreLocal) {
    std::tm fields{};
    fields.tm_year = recorded.year - 1900;
    fields.tm_mon = recorded.month - 1;
    fields.tm_mday = recorded.day;
    fields.tm_hour = recorded.hour;
    fields.tm_min = recorded.minute;
    fields.tm_sec = recorded.second;
    fields.tm_isdst = -1; // daylight saving as the zone's rules have it on that date
    // With `utcHeadersAreLocal` set, a UTC header time is read as the camera's wall clock, like
    // any other time.
    const bool asUtc = recorded.utc && !utcHeadersAreLocal;
    const std::time_t instant = asUtc ? timegm(&fields) : std::mktime(&fields);
    // -1 is also the last second of 1969, which no camera's shot carries.
    if (instant == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<TimeValue>(instant);
}

std::optional<TimeValue> RecordedInstant(RecordedTimeReader& reader, const std::string& path,
                                         bool utcHeadersAreLocal) {
    const std::optional<RecordedTime> recorded = reader.Read(path);
    return recorded ? InstantOf(*recorded, utcHeadersAreLocal) : std::nullopt;
}

} // namespace stampwright
