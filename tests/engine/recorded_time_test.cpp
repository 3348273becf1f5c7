/*
 * Checks that header and text date forms parse into RecordedTime fields, and that InstantOf turns
 * such fields into an instant under the process time zone. Each table row is checked in turn, and
 * the text or zone is streamed into the failure message so a failing row names itself.
 */
#include "file_fixture.h"
#include "recorded_time.h"

#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::ScopedTimeZone;
using testing::Utc;

TEST(RecordedTime, TheFormsTagsTake) {
    const RecordedTime wall{2008, 7, 12, 15, 28, 2, false};
    // Only the rows with the word UTC before or after the date expect this form. A numeric zone
    // such as +02:00 or -07:00 still expects the plain wall clock, so that offset is not applied.
    RecordedTime utc = wall;
    utc.utc = true;
    struct Row {
        const char* text;
        std::optional<RecordedTime> expected;
    };
    // The last eight rows expect refusal: an all-zero camera date, month 13, hour 25, a missing
    // time, missing seconds, an unknown month name, and empty or blank placeholder text.
    const Row rows[] = {
        {"2008:07:12 15:28:02", wall},
        {"2008-07-12T15:28:02+02:00", wall},
        {"2008-07-12T15:28:02.123-07:00", wall},
        {"2008-07-12 15:28:02 UTC", utc},
        {"UTC 2008-07-12 15:28:02", utc},
        {"2008/07/12 15:28:02", wall},
        {"Sat Jul 12 15:28:02 2008", wall},
        {"Mon Mar  3 15:04:43 2003", RecordedTime{2003, 3, 3, 15, 4, 43, false}},
        {"0000:00:00 00:00:00", std::nullopt},
        {"2008:13:12 15:28:02", std::nullopt},
        {"2008:07:12 25:28:02", std::nullopt},
        {"2008:07:12", std::nullopt},
        {"2008:07:12 15:28", std::nullopt},
        {"Sat Foo 12 15:28:02 2008", std::nullopt},
        {"", std::nullopt},
        {"    :  :     :  :  ", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseRecordedTime(row.text), row.expected) << row.text;
}

// A wall clock means the zone's time of that date, summer or winter; a UTC header time is
// an instant, unless the camera is known to write its wall clock there.
TEST(RecordedTime, InstantsInZonesEastAndWest) {
    struct Row {
        const char* zone;
        RecordedTime recorded;
        bool utcHeadersAreLocal;
        TimeValue expected;
    };
    // Berlin is two hours ahead in July and one in January, and New York is four and five hours
    // behind, so 15:28:02 becomes 13:28, 14:28, 19:28 and 20:28 UTC. A UTC-marked time stays at
    // 15:28:02 unless utcHeadersAreLocal turns it into a New York wall clock, which gives 19:28.
    const Row rows[] = {
        {"Europe/Berlin", {2008, 7, 12, 15, 28, 2, false}, false, Utc(2008, 7, 12, 13, 28, 2)},
        {"Europe/Berlin", {2008, 1, 12, 15, 28, 2, false}, false, Utc(2008, 1, 12, 14, 28, 2)},
        {"America/New_York", {2008, 7, 12, 15, 28, 2, false}, false, Utc(2008, 7, 12, 19, 28, 2)},
        {"America/New_York", {2008, 1, 12, 15, 28, 2, false}, false, Utc(2008, 1, 12, 20, 28, 2)},
        {"America/New_York", {2008, 7, 12, 15, 28, 2, true}, false, Utc(2008, 7, 12, 15, 28, 2)},
        {"America/New_York", {2008, 7, 12, 15, 28, 2, true}, true, Utc(2008, 7, 12, 19, 28, 2)},
        {"UTC", {2040, 2, 29, 0, 0, 0, false}, false, Utc(2040, 2, 29, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        const ScopedTimeZone zone(row.zone);
        EXPECT_EQ(InstantOf(row.recorded, row.utcHeadersAreLocal), row.expected) << row.zone;
    }
}

} // namespace
} // namespace stampwright
