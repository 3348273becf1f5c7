/*
 * Reads UTC offsets from zone text and turns calendar fields into plain seconds.
 * ParseZoneAfterSeconds finds where the zone starts in a stamp and passes the rest to ParseZone,
 * which must read all of it.
 */
#include "true_time.h"

#include "civil_days.h"

namespace stampwright {
namespace {

bool TwoDigits(std::string_view text, int& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

} // namespace

std::optional<int> ParseZone(std::string_view text) {
    if (text == "Z")
        return 0;
    if (text.empty() || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    int hours = 0;
    int minutes = 0;
    bool read = false;
    // Only 2, 4 or 5 characters after the sign are read; any other length leaves read false. For
    // example, "-0530" gives -(5*3600 + 30*60) = -19800.
    if (text.size() == 2)
        read = TwoDigits(text, hours);
    else if (text.size() == 4)
        read = TwoDigits(text.substr(0, 2), hours) && TwoDigits(text.substr(2), minutes);
    else if (text.size() == 5 && text[2] == ':')
        read = TwoDigits(text.substr(0, 2), hours) && TwoDigits(text.substr(3), minutes);
    const int seconds = hours * 3600 + minutes * 60;
    // The hours need no check of their own: "+15" gives 54000, which is above the 53940 limit,
    // while "+14:59" passes.
    if (!read || minutes > 59 || seconds > kWidestZoneSeconds)
        return std::nullopt;
    return sign * seconds;
}

std::optional<int> ParseZoneAfterSeconds(std::string_view stamp) {
    constexpr std::size_t kSecondsEnd = 19; // "YYYY-MM-DDTHH:MM:SS"
    // A bare 19-character stamp has nothing after its seconds, so it has no zone.
    if (stamp.size() <= kSecondsEnd)
        return std::nullopt;
    std::size_t at = kSecondsEnd;
    if (stamp[at] == '.') {
        ++at;
        while (at < stamp.size() && stamp[at] >= '0' && stamp[at] <= '9')
            ++at;
    }
    while (at < stamp.size() && stamp[at] == ' ')
        ++at;
    return ParseZone(stamp.substr(at));
}

std::int64_t CalendarSeconds(const RecordedTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
           time.minute * 60 + time.second;
}

} // namespace stampwright
