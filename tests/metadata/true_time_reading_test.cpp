/*
 * Checks what MetadataTrueTimeReader gives for photos with GPS tags, for phone movies and for
 * files that are neither, and that IsolatedTrueTimeReader keeps a reader that hangs, crashes or
 * throws from costing more than that one file. Photo cases are tag lists: kGpsPhoto is the base,
 * With and Without derive each variant from it by setting, adding or dropping one tag, and
 * PhotoReading writes a list into a fresh JPEG and reads it back. Each row carries a name that is
 * streamed into its expectations, so a failure says which case broke.
 */
#include "file_fixture.h"
#include "isolated_true_time.h"
#include "made_metadata.h"
#include "metadata_reader.h"
#include "misbehaviour.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::EmptyJpeg;
using testing::PhoneMovie;
using testing::TempDir;
using testing::Utc;
using testing::WriteExifTags;
using testing::WriteFile;
using Tags = std::vector<std::pair<std::string, std::string>>;

// The zone is not taken from the gap between these two times, which is 2:00:03: the "no zone" row
// expects no zone for exactly this pair, so the zone can only come from a tag of its own.
const RecordedTime kWallClock{2024, 6, 1, 14, 0, 3, false};
const RecordedTime kGpsTime{2024, 6, 1, 12, 0, 0, true};

// The TempDir is removed when it goes out of scope after Read returns, so every row starts in an
// empty folder and no file from one row can be read by the next.
std::optional<TrueTimeReading> PhotoReading(const Tags& tags) {
    const TempDir dir;
    const std::string path = dir / "photo.jpg";
    WriteFile(path, EmptyJpeg(), 0);
    WriteExifTags(path, tags);
    return MetadataTrueTimeReader().Read(path);
}

// Returns a changed copy; the argument is taken by value, so kGpsPhoto itself never changes. A key
// already present is overwritten in place, keeping its position, and only a missing key is
// appended. Nesting With(With(...)) sets two tags.
Tags With(Tags tags, const std::string& key, const std::string& value) {
    for (auto& [tagKey, tagValue] : tags)
        if (tagKey == key) {
            tagValue = value;
            return tags;
        }
    tags.emplace_back(key, value);
    return tags;
}

// Drops every tag with that key; a key that is absent leaves the list as it was.
Tags Without(Tags tags, const std::string& key) {
    std::erase_if(tags, [&key](const auto& tag) { return tag.first == key; });
    return tags;
}

// The three tags a GPS reading needs, as the last three rows of the next test show: removing any
// one of them gives no reading.
const Tags kGpsPhoto = {{"Exif.Photo.DateTimeOriginal", "2024:06:01 14:00:03"},
                        {"Exif.GPSInfo.GPSDateStamp", "2024:06:01"},
                        {"Exif.GPSInfo.GPSTimeStamp", "12/1 0/1 0/1"}};

// A photo's GPS date and time, read as UTC next to its shooting time, with the zone of the
// shot where one is written.
TEST(TrueTimeReading, GpsPhotos) {
    struct Row {
        const char* what;
        Tags tags;
        std::optional<int> zone;
        RecordedTime utc;
    };
    // 1575/100 is 15.75 seconds; the reading keeps only the whole 15, so this row expects 12:00:15
    // and not a rounded 16.
    RecordedTime fractionDropped = kGpsTime;
    fractionDropped.second = 15;
    // The last row gives 24/2 = 12 hours and 0/7 = 0 minutes, so each rational is divided by its
    // own denominator rather than by a shared base.
    const Row rows[] = {
        {"no zone", kGpsPhoto, std::nullopt, kGpsTime},
        {"the shot's zone", With(kGpsPhoto, "Exif.Photo.OffsetTimeOriginal", "+02:00"), 7200,
         kGpsTime},
        {"the file's zone where the shot's is missing",
         With(kGpsPhoto, "Exif.Photo.OffsetTime", "-05:00"), -5 * 3600, kGpsTime},
        {"the shot's zone before the file's",
         With(With(kGpsPhoto, "Exif.Photo.OffsetTime", "-05:00"), "Exif.Photo.OffsetTimeOriginal",
              "+09:00"),
         9 * 3600, kGpsTime},
        {"a zone no clock is set to is no zone",
         With(kGpsPhoto, "Exif.Photo.OffsetTimeOriginal", "+25:00"), std::nullopt, kGpsTime},
        {"seconds with a fraction",
         With(kGpsPhoto, "Exif.GPSInfo.GPSTimeStamp", "12/1 0/1 1575/100"), std::nullopt,
         fractionDropped},
        {"hours and minutes as fractions of a different base",
         With(kGpsPhoto, "Exif.GPSInfo.GPSTimeStamp", "24/2 0/7 0/1"), std::nullopt, kGpsTime},
    };
    for (const Row& row : rows) {
        const std::optional<TrueTimeReading> reading = PhotoReading(row.tags);
        // ASSERT rather than EXPECT, because the lines below dereference reading and must not run
        // on a row that gave nothing.
        ASSERT_TRUE(reading) << row.what;
        EXPECT_EQ(reading->source, TrueTimeSource::Gps) << row.what;
        EXPECT_EQ(reading->wallClock, kWallClock) << row.what;
        EXPECT_EQ(reading->utc, row.utc) << row.what;
        EXPECT_EQ(reading->zoneSeconds, row.zone) << row.what;
    }
}

// GPS values that no clock shows, or a missing half, tell nothing about true time.
TEST(TrueTimeReading, GpsValuesNoClockShowsGiveNothing) {
    struct Row {
        const char* what;
        Tags tags;
    };
    const std::string time = "Exif.GPSInfo.GPSTimeStamp";
    const std::string date = "Exif.GPSInfo.GPSDateStamp";
    // Each row changes one thing in kGpsPhoto. In the row over 71582789, the quotient is about
    // 59.99999, which is a valid second, so the reader gives nothing only because the numerator
    // itself is past 2^31, not because the result is out of range.
    const Row rows[] = {
        {"zero denominators", With(kGpsPhoto, time, "12/0 0/0 0/0")},
        {"a zero seconds' denominator", With(kGpsPhoto, time, "12/1 0/1 5/0")},
        {"25:61:61", With(kGpsPhoto, time, "25/1 61/1 61/1")},
        {"61 minutes", With(kGpsPhoto, time, "12/1 61/1 0/1")},
        {"only hours", With(kGpsPhoto, time, "12/1")},
        {"a numerator past 2^31", With(kGpsPhoto, time, "4294967295/1 0/1 0/1")},
        {"a numerator past 2^31 over a large denominator",
         With(kGpsPhoto, time, "23/1 59/1 4294967295/71582789")},
        {"no GPS time", Without(kGpsPhoto, time)},
        {"no GPS date", Without(kGpsPhoto, date)},
        {"an empty date", With(kGpsPhoto, date, "0000:00:00")},
        {"February 30th", With(kGpsPhoto, date, "2024:02:30")},
        {"a date before GPS", With(kGpsPhoto, date, "1970:01:01")},
        {"words for a date", With(kGpsPhoto, date, "yesterday")},
        {"no shooting time", Without(kGpsPhoto, "Exif.Photo.DateTimeOriginal")},
    };
    // EXPECT and not ASSERT, since nothing is dereferenced here and every row is worth running
    // after one fails.
    for (const Row& row : rows)
        EXPECT_EQ(PhotoReading(row.tags), std::nullopt) << row.what;
}

// A phone's movie: its creation date's wall clock and zone next to the header's UTC time.
TEST(TrueTimeReading, PhoneMovies) {
    const TempDir dir;
    // The header's 12:00:00 UTC is the time expected back as utc for every row that gives a
    // reading.
    const TimeValue header = Utc(2024, 6, 1, 12, 0, 0);
    struct Row {
        const char* name;
        std::string content;
        std::optional<int> zone; // nothing: no reading at all
    };
    // The zone is written both with and without a colon, and both forms give the same seconds. A
    // header of 0 or -2082844800, a creation date in words, or a file cut to its first 60 bytes
    // must each give no reading at all.
    const Row rows[] = {
        {"phone.mov", PhoneMovie("2024-06-01T14:00:03+0200", header), 7200},
        {"phone.mp4", PhoneMovie("2024-06-01T14:00:03-04:00", header), -4 * 3600},
        {"no_zone.mov", PhoneMovie("2024-06-01T14:00:03", header), std::nullopt},
        {"unset_header.mov", PhoneMovie("2024-06-01T14:00:03+0200", 0), std::nullopt},
        {"unset_1904.mov", PhoneMovie("2024-06-01T14:00:03+0200", -2082844800), std::nullopt},
        {"words.mov", PhoneMovie("the first of June+0200", header), std::nullopt},
        {"cut.mov", PhoneMovie("2024-06-01T14:00:03+0200", header).substr(0, 60), std::nullopt},
    };
    // One reader serves every row; each row writes its own file name into the shared folder.
    MetadataTrueTimeReader reader;
    for (const Row& row : rows) {
        WriteFile(dir / row.name, row.content, 0);
        const std::optional<TrueTimeReading> reading = reader.Read(dir / row.name);
        // There is a reading exactly where a zone is expected, so a creation date with no zone
        // gives no reading even though its header time is good.
        ASSERT_EQ(reading.has_value(), row.zone.has_value()) << row.name;
        if (!reading)
            continue;
        EXPECT_EQ(reading->source, TrueTimeSource::Phone) << row.name;
        EXPECT_EQ(reading->wallClock, kWallClock) << row.name;
        EXPECT_EQ(reading->utc, kGpsTime) << row.name;
        EXPECT_EQ(reading->zoneSeconds, row.zone) << row.name;
    }
}

// Files that are no photo or movie, or no regular file at all, give nothing and no wait.
TEST(TrueTimeReading, OtherFilesGiveNothing) {
    const TempDir dir;
    WriteFile(dir / "empty.jpg", "", 0);
    // 5,000 copies of a single byte, as opposed to the empty file above it and the valid but
    // tagless JPEG below it.
    WriteFile(dir / "noise.jpg", std::string(5000, '\xd8'), 0);
    WriteFile(dir / "plain.jpg", EmptyJpeg(), 0);
    // The FIFO has no writer, so an open for reading could wait forever; this row passes only if
    // Read returns instead. missing.jpg is never written at all.
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    MetadataTrueTimeReader reader;
    for (const char* name : {"empty.jpg", "noise.jpg", "plain.jpg", "pipe.jpg", "missing.jpg"})
        EXPECT_EQ(reader.Read(dir / name), std::nullopt) << name;
    // The folder itself, which is not a regular file either.
    EXPECT_EQ(reader.Read(dir.Path().string()), std::nullopt);
}

// A reader that behaves as a library might on a hostile file.
class Misbehaving : public TrueTimeReader {
public:
    std::optional<TrueTimeReading> Read(const std::string& path) override {
        testing::MisbehaveOn(path);
        // For paths on which MisbehaveOn returns, the reading comes back with a zone of -9:30,
        // which is not a whole hour, or with no zone for "no zone". The test can therefore tell
        // that both kinds of zone survive the trip out of the isolation.
        TrueTimeReading reading{TrueTimeSource::Phone, kWallClock, kGpsTime, -(9 * 3600 + 30 * 60)};
        if (path == "no zone")
            reading = {TrueTimeSource::Gps, kWallClock, kGpsTime, std::nullopt};
        return reading;
    }
};

TEST(TrueTimeReading, IsolatedAHangACrashOrAThrowCostsOneFileOnly) {
    // 300 ms is how long one file may take. Reading "fine" after each bad path shows that the
    // reader still answers once a file has hung, crashed or thrown.
    IsolatedTrueTimeReader reader(std::make_unique<Misbehaving>(), std::chrono::milliseconds(300));
    const TrueTimeReading fine{TrueTimeSource::Phone, kWallClock, kGpsTime, -(9 * 3600 + 30 * 60)};
    for (const char* path : {"hang", "crash", "throw"}) {
        EXPECT_EQ(reader.Read(path), std::nullopt) << path;
        EXPECT_EQ(reader.Read("fine"), fine) << "after " << path;
    }
    const TrueTimeReading noZone{TrueTimeSource::Gps, kWallClock, kGpsTime, std::nullopt};
    EXPECT_EQ(reader.Read("no zone"), noZone);

    // Read together, two at a time, each file still gets its own reading only.
    IsolatedTrueTimeReader together(std::make_unique<Misbehaving>(), std::chrono::milliseconds(300),
                                    2);
    // Keyed by each file's index in the list given to ReadEach. The check inside the callback
    // catches any file reported twice, and the comparison with expected catches a reading credited
    // to the wrong index.
    std::map<std::size_t, std::optional<TrueTimeReading>> read;
    together.ReadEach({"fine", "hang", "crash", "fine", "throw", "no zone"},
                      [&](std::size_t number, std::optional<TrueTimeReading> reading) {
                          EXPECT_FALSE(read.contains(number)) << number << " read twice";
                          read[number] = reading;
                      });
    const std::map<std::size_t, std::optional<TrueTimeReading>> expected = {
        {0, fine}, {1, std::nullopt}, {2, std::nullopt}, {3, fine}, {4, std::nullopt}, {5, noZone}};
    EXPECT_EQ(read, expected);
}

} // namespace
} // namespace stampwright
