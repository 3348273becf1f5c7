/*
 * Pairs a photo's shooting time, read as a camera's wall clock, with the UTC time its GPS receiver
 * stamped, and adds the zone the camera recorded if it names one. The GPS date and time-of-day
 * tags are checked apart and then joined. Any exiv2 exception, or either time missing, gives
 * nothing.
 */
#include "photo_true_time.h"

#include "photo_times.h"

#include <cmath>
#include <exiv2/exiv2.hpp>

namespace stampwright {
namespace {

// GPS began in 1980: an earlier date is a receiver that had no fix.
constexpr int kFirstGpsYear = 1980;

std::string TagText(const Exiv2::ExifData& data, const char* key) {
    const auto found = data.findKey(Exiv2::ExifKey(key));
    if (found == data.end())
        return {};
    // Trailing blanks and zeros are cut, so a tag holding only padding reads as empty, the same as
    // an absent one.
    std::string text = found->toString();
    // ASCII tags often carry their terminating zeros or blank padding into the text.
    const std::size_t end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month runs 1 to 12. For example, 2000 is a leap year by the 400 rule and 1900 is not, so
    // February gets 29 and 28 days.
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY:MM:DD", a date the calendar holds.
std::optional<RecordedTime> GpsDate(const Exiv2::ExifData& data) {
    // A time of midnight is added so that the date alone gets through the date-and-time parser;
    // GpsTime fills in the real hours afterwards.
    const std::optional<RecordedTime> date =
        ParseRecordedTime(TagText(data, "Exif.GPSInfo.GPSDateStamp") + " 00:00:00");
    // A day past the month's end, such as 2023:02:30, is refused here.
    if (!date || date->year < kFirstGpsYear || date->day > DaysInMonth(date->year, date->month))
        return std::nullopt;
    return date;
}

// Hours, minutes and seconds as three rationals, the seconds possibly with a fraction, which
// the cameras' whole-second clocks drop too.
std::optional<int> GpsSecondsOfDay(const Exiv2::ExifData& data) {
    const auto found = data.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSTimeStamp"));
    if (found == data.end() || found->count() < 3)
        return std::nullopt;
    constexpr double kLimits[] = {24, 60, 60};
    constexpr double kScales[] = {3600, 60, 1};
    double seconds = 0;
    for (int part = 0; part < 3; ++part) {
        const Exiv2::Rational value = found->toRational(part);
        if (value.first < 0 || value.second <= 0)
            return std::nullopt;
        // For example, 12/1, 34/1 and 5678/100 give 43200 + 2040 + 56.78 = 45296.78 seconds, and
        // the floor keeps 45296.
        const double number = static_cast<double>(value.first) / value.second;
        if (number >= kLimits[part])
            return std::nullopt;
        seconds += number * kScales[part];
    }
    const double whole = std::floor(seconds);
    return whole < 86400 ? std::optional<int>(static_cast<int>(whole)) : std::nullopt;
}

std::optional<RecordedTime> GpsTime(const Exiv2::ExifData& data) {
    std::optional<RecordedTime> time = GpsDate(data);
    const std::optional<int> seconds = GpsSecondsOfDay(data);
    if (!time || !seconds)
        return std::nullopt;
    // For example, 45296 seconds splits into 12:34:56.
    time->hour = *seconds / 3600;
    time->minute = *seconds / 60 % 60;
    time->second = *seconds % 60;
    time->utc = true;
    return time;
}

std::optional<int> ShotZone(const Exiv2::ExifData& data) {
    for (const char* key : {"Exif.Photo.OffsetTimeOriginal", "Exif.Photo.OffsetTime"}) {
        if (const std::optional<int> zone = ParseZone(TagText(data, key)))
            return zone;
    }
    return std::nullopt;
}

} // namespace

std::optional<TrueTimeReading> ReadPhotoTrueTime(const std::string& path) {
    try {
        // A unique pointer in exiv2 0.28, an auto pointer before it.
        const auto image = Exiv2::ImageFactory::open(path);
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        const std::optional<RecordedTime> wallClock = ShotTimeOf(*image);
        const std::optional<RecordedTime> utc = GpsTime(image->exifData());
        if (!wallClock || !utc)
            return std::nullopt;
        // A wall clock and a GPS time are both required, but the zone is not: without an offset
        // tag it stays empty.
        return TrueTimeReading{TrueTimeSource::Gps, *wallClock, *utc, ShotZone(image->exifData())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace stampwright
