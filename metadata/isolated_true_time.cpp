/*
 * Reads a file's true time in an isolated run and carries the result back as text. ReadInCopy, run
 * inside RunIsolated or RunIsolatedEach, calls PrepareReadingProcess and then the inner reader,
 * and turns the reading into fifteen space-separated integers. FromAnswer turns that text back
 * into a reading in the caller; an empty answer, or none at all, gives no reading. Read handles
 * one path, and ReadEach passes each path's answer on to take with that path's index.
 */
#include "isolated_true_time.h"

#include "isolated_call.h"
#include "reading_process.h"

#include <cstdio>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// Bounds both ToWire's buffer and the answer size given to the isolated run: fifteen integers of
// at most eleven characters plus fourteen spaces come to 179 bytes, under this limit.
constexpr std::size_t kMostAnswerBytes = 256;

std::string ToWire(const std::optional<TrueTimeReading>& reading) {
    // No reading goes out as an empty string, which FromAnswer maps back to nothing, the same
    // result as a run that gave no answer.
    if (!reading)
        return {};
    const RecordedTime& w = reading->wallClock;
    const RecordedTime& u = reading->utc;
    char text[kMostAnswerBytes];
    // Order: the source flag, the wall clock's six fields, UTC's six, a zone flag, then the zone
    // seconds; FromWire scans in the same order, so both must change together.
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d",
                  reading->source == TrueTimeSource::Phone ? 1 : 0, w.year, w.month, w.day, w.hour,
                  w.minute, w.second, u.year, u.month, u.day, u.hour, u.minute, u.second,
                  reading->zoneSeconds ? 1 : 0, reading->zoneSeconds.value_or(0));
    return text;
}

std::optional<TrueTimeReading> FromWire(const std::string& wire) {
    int phone = 0;
    int hasZone = 0;
    int zone = 0;
    TrueTimeReading reading;
    RecordedTime& w = reading.wallClock;
    RecordedTime& u = reading.utc;
    const int fields =
        std::sscanf(wire.c_str(), "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &phone, &w.year,
                    &w.month, &w.day, &w.hour, &w.minute, &w.second, &u.year, &u.month, &u.day,
                    &u.hour, &u.minute, &u.second, &hasZone, &zone);
    // Fewer than fifteen numbers, or a month outside 1 to 12, gives nothing; the other fields are
    // taken as scanned.
    if (fields != 15 || w.month < 1 || w.month > 12 || u.month < 1 || u.month > 12)
        return std::nullopt;
    // Any flag but 1 means GPS.
    reading.source = phone == 1 ? TrueTimeSource::Phone : TrueTimeSource::Gps;
    // The text carries no UTC flag, so it is set here for the UTC fields.
    u.utc = true;
    // The flag keeps a zone of 0 seconds apart from no zone: a text ending "1 0" gives a zone of
    // 0, one ending "0 0" gives none.
    if (hasZone == 1)
        reading.zoneSeconds = zone;
    return reading;
}

std::optional<TrueTimeReading> FromAnswer(const std::optional<std::string>& wire) {
    if (!wire || wire->empty())
        return std::nullopt;
    return FromWire(*wire);
}

} // namespace

IsolatedTrueTimeReader::IsolatedTrueTimeReader(std::unique_ptr<TrueTimeReader> inner,
                                               std::chrono::milliseconds patience,
                                               std::size_t atOnce)
    : m_inner(std::move(inner)), m_patience(patience), m_atOnce(atOnce) {}

std::string IsolatedTrueTimeReader::ReadInCopy(const std::string& path) {
    PrepareReadingProcess();
    return ToWire(m_inner->Read(path));
}

std::optional<TrueTimeReading> IsolatedTrueTimeReader::Read(const std::string& path) {
    return FromAnswer(RunIsolated([&] { return ReadInCopy(path); }, m_patience, kMostAnswerBytes));
}

void IsolatedTrueTimeReader::ReadEach(const std::vector<std::string>& paths, const Take& take) {
    RunIsolatedEach(
        paths.size(), [&](std::size_t number) { return ReadInCopy(paths[number]); },
        [&](std::size_t number, std::optional<std::string> wire) {
            take(number, FromAnswer(wire));
        },
        m_atOnce, m_patience, kMostAnswerBytes);
}

} // namespace stampwright
