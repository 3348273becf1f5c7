#include "file_fixture.h"
#include "isolated_reader.h"
#include "metadata_reader.h"
#include "misbehaviour.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace stampwright {
namespace {

using testing::TempDir;

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (const unsigned value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string BigEndian64(std::uint64_t value) {
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>(value >> shift));
    return bytes;
}

// Damaged and hostile files of every kind the reader routes: each gives nothing, at once.
TEST(RecordedTimeReading, DamagedAndHostileFilesGiveNothingQuickly) {
    TempDir dir;
    const std::string jpegStart = Bytes({0xff, 0xd8, 0xff, 0xe1, 0xff, 0xff}) + "Exif";
    const std::string tiffStart = "II*" + Bytes({0, 8, 0, 0, 0, 0xff, 0xff});
    struct Row {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"empty.jpg", ""},
        {"text.JPG", "not a photo at all"},
        {"cut.jpg", jpegStart},
        {"endless.jpg", jpegStart + std::string(1 << 20, '\xff')},
        {"cut.NEF", tiffStart},
        {"loop.dng",
         "II*" + Bytes({0, 8, 0, 0, 0, 1, 0, 0x32, 0x01, 2, 0, 1, 0, 0, 0, 8, 0, 0, 0})},
        // An MP4 whose media box claims a terabyte and whose movie box never comes.
        {"claims.mp4", Bytes({0, 0, 0, 0x14}) + "ftypisom" + Bytes({0, 0, 0, 0}) + "isom" +
                           Bytes({0, 0, 0, 1}) + "mdat" + BigEndian64(1ull << 40)},
        {"claims.MOV", Bytes({0xff, 0xff, 0xff, 0xff}) + "moov" + std::string(64, '\0')},
        {"heic.heic", Bytes({0, 0, 0, 0x18}) + "ftypheic" + Bytes({0, 0, 0, 0}) + "mif1heic" +
                          Bytes({0xff, 0xff, 0xff, 0xff}) + "meta"},
        {"riff.avi", "RIFF" + Bytes({0xff, 0xff, 0xff, 0x7f}) + "AVI LIST" + std::string(40, 'x')},
        {"ebml.mkv",
         Bytes({0x1a, 0x45, 0xdf, 0xa3, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
        {"ts.mts", std::string(188 * 20, '\x47')},
        {"dv.dv", std::string(144000, '\x1f')},
    };
    MetadataReader reader;
    for (const Row& row : rows) {
        std::ofstream(dir / row.name, std::ios::binary) << row.content;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(reader.Read(dir / row.name), std::nullopt) << row.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << row.name;
    }
}

// A reader that behaves as a library might on a hostile file.
class Misbehaving : public RecordedTimeReader {
public:
    std::optional<RecordedTime> Read(const std::string& path) override {
        testing::MisbehaveOn(path);
        if (!path.empty() && std::isdigit(static_cast<unsigned char>(path.front())))
            return Numbered(std::stoi(path));
        return RecordedTime{2008, 7, 12, 15, 28, 2, path == "utc"};
    }

    // A time of its own for each numbered path, so that answers given to the wrong path show.
    static RecordedTime Numbered(int number) {
        return RecordedTime{2008, 7, 12, 15, number / 60, number % 60, false};
    }
};

TEST(IsolatedReading, AHangACrashOrAThrowCostsOneFileOnly) {
    IsolatedReader reader(std::make_unique<Misbehaving>(), std::chrono::milliseconds(300));
    const RecordedTime shot{2008, 7, 12, 15, 28, 2, false};
    for (const char* path : {"hang", "crash", "throw"}) {
        EXPECT_EQ(reader.Read(path), std::nullopt) << path;
        EXPECT_EQ(reader.Read("fine"), shot) << "after " << path;
    }
    RecordedTime utc = shot;
    utc.utc = true;
    EXPECT_EQ(reader.Read("utc"), utc);
}

// Announced paths are read ahead by several workers; the caller skips some, reads one it
// never announced, and reads one twice, and still every answer is its own path's.
TEST(IsolatedReading, AnnouncedPathsAreAnsweredAsThoughReadOneByOne) {
    for (const int workers : {1, 2, 3}) {
        IsolatedReader reader(std::make_unique<Misbehaving>(), std::chrono::seconds(10), workers);
        for (int number = 0; number < 60; ++number)
            reader.WillRead(std::to_string(number));
        reader.WillRead("7");
        for (int number = 0; number < 60; ++number) {
            if (number % 7 == 3 || (number > 30 && number < 50))
                continue; // skipped, more than fill every worker
            if (number == 20) {
                EXPECT_EQ(reader.Read("1000"), Misbehaving::Numbered(1000)) << "unannounced";
            }
            EXPECT_EQ(reader.Read(std::to_string(number)), Misbehaving::Numbered(number))
                << workers << " workers, path " << number;
        }
        EXPECT_EQ(reader.Read("7"), Misbehaving::Numbered(7)) << workers << " workers";
    }
}

// Each answer names the process that gave it, so a test can count the workers a run started.
class NamingItsWorker : public RecordedTimeReader {
public:
    std::optional<RecordedTime> Read(const std::string& path) override {
        testing::MisbehaveOn(path);
        return RecordedTime{static_cast<int>(::getpid()), 1, 1, 0, 0, 0, false};
    }
};

// Workers live for the whole run, one for each processor given: a few hundred files start no
// more of them, and a hostile file among them costs one replacement, nothing more.
TEST(IsolatedReading, WorkersServeTheWholeRun) {
    for (const bool withHostileFile : {false, true}) {
        constexpr int kWorkers = 2;
        IsolatedReader reader(std::make_unique<NamingItsWorker>(), std::chrono::milliseconds(300),
                              kWorkers);
        std::vector<std::string> paths;
        for (int number = 0; number < 300; ++number)
            paths.push_back(withHostileFile && number == 150 ? "hang" : std::to_string(number));
        for (const std::string& path : paths)
            reader.WillRead(path);
        std::set<int> workers;
        for (const std::string& path : paths)
            if (const std::optional<RecordedTime> time = reader.Read(path))
                workers.insert(time->year);
            else
                EXPECT_EQ(path, "hang");
        EXPECT_LE(workers.size(), std::size_t{kWorkers} + (withHostileFile ? 1 : 0))
            << (withHostileFile ? "with" : "without") << " a hostile file";
        EXPECT_EQ(workers.count(static_cast<int>(::getpid())), 0U) << "read unprotected";
    }
}

// A worker that hangs or dies had more paths waiting behind the bad one: those are still read,
// whether each is read at once or, as a window does, polled until it is ready.
TEST(IsolatedReading, FilesQueuedBehindAHostileOneAreStillRead) {
    const std::vector<std::string> paths = {"0", "hang", "2",       "3",  "crash", "5",  "throw",
                                            "7", "8",    "skipped", "10", "11",    "12", "13"};
    for (const bool polled : {false, true}) {
        for (const int workers : {1, 2}) {
            IsolatedReader reader(std::make_unique<Misbehaving>(), std::chrono::milliseconds(300),
                                  workers);
            for (const std::string& path : paths)
                reader.WillRead(path);
            for (const std::string& path : paths) {
                if (path == "skipped")
                    continue; // a file the run skips is never read
                while (polled && !reader.Ready(path))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::optional<RecordedTime> time = reader.Read(path);
                const bool hostile = !std::isdigit(static_cast<unsigned char>(path.front()));
                EXPECT_EQ(time, hostile ? std::nullopt
                                        : std::optional(Misbehaving::Numbered(std::stoi(path))))
                    << workers << " workers, " << path << (polled ? ", polled" : "");
            }
        }
    }
}

// A worker that dies may have answered the files before the fatal one without those answers
// being read yet; a request that then cannot be written must not cost them.
TEST(IsolatedReading, AnswersGivenBeforeAWorkerDiedAreKept) {
    IsolatedReader reader(std::make_unique<Misbehaving>(), std::chrono::seconds(10));
    const std::vector<std::string> paths = {"0", "1", "2", "crash", "4",  "5", "6",
                                            "7", "8", "9", "10",    "11", "12"};
    for (const std::string& path : paths)
        reader.WillRead(path);
    EXPECT_EQ(reader.Read("0"), Misbehaving::Numbered(0));
    // Time for the worker to answer "1" and "2" and die on the next file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& path : paths) {
        if (path == "0")
            continue;
        const std::optional<RecordedTime> time = reader.Read(path);
        EXPECT_EQ(time, path == "crash" ? std::nullopt
                                        : std::optional(Misbehaving::Numbered(std::stoi(path))))
            << path;
    }
}

std::string LittleEndian(std::uint64_t value, int bytes) {
    std::string data;
    for (int i = 0; i < bytes; ++i)
        data.push_back(static_cast<char>(value >> (8 * i)));
    return data;
}

// A heap of the camera's raw format: its records' data, then their directory (a count, then
// per record its tag, size and offset in the heap), then where that directory starts.
std::string CiffHeap(std::uint16_t tag, const std::string& data) {
    return data + LittleEndian(1, 2) + LittleEndian(tag, 2) + LittleEndian(data.size(), 4) +
           LittleEndian(0, 4) + LittleEndian(data.size(), 4);
}

// The smallest file of that format holding a shooting time: the header, then a root heap
// whose one record is the image-properties heap, which holds the time stamp record (0x180e:
// seconds since 1970 of the camera's wall clock, a zone code, zone information).
std::string MinimalCrw(std::uint32_t cameraSeconds) {
    const std::string timeStamp = LittleEndian(cameraSeconds, 4) + LittleEndian(0, 8);
    return "II" + LittleEndian(26, 4) + "HEAPCCDR" + LittleEndian(0x00010002, 4) +
           std::string(8, '\0') + CiffHeap(0x300a, CiffHeap(0x180e, timeStamp));
}

// The count is the camera's wall clock as though it were UTC; the libraries turn it into
// fields with the process's zone, so a name would move with the user's zone.
TEST(IsolatedReading, ACountOfSecondsGivesTheCamerasClockInEveryZone) {
    TempDir dir;
    const std::string path = dir / "CRW_0042.CRW";
    std::ofstream(path, std::ios::binary) << MinimalCrw(1068485966); // 2003-11-10 17:39:26
    const RecordedTime camera{2003, 11, 10, 17, 39, 26, false};
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
        const testing::ScopedTimeZone scoped(zone);
        IsolatedReader reader(std::make_unique<MetadataReader>(), std::chrono::seconds(10));
        EXPECT_EQ(reader.Read(path), camera) << zone;
    }
}

// A window asks whether a time is ready and never waits: with a patience of an hour, a hung
// worker would hold this test until it is killed if Ready waited on it.
TEST(IsolatedReading, ReadyNeverWaitsOnAWorker) {
    IsolatedReader reader(std::make_unique<Misbehaving>(), std::chrono::hours(1), 2);
    for (const char* path : {"hang", "1", "2"})
        reader.WillRead(path);
    for (int poll = 0; poll < 50; ++poll) {
        EXPECT_FALSE(reader.Ready("hang"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(reader.Ready("unannounced")) << "read alone, as Read would";
}

// MediaInfoLib 23.04 loops on this file until its memory runs out; 25.04 reads a date from it.
// Either way the answer comes within the patience, and the next file is read as usual.
TEST(IsolatedReading, AMovieThatSendsMediaInfoLibAwayIsGivenUpOn) {
    TempDir dir;
    const std::string photo = dir / "CRW_0042.CRW";
    std::ofstream(photo, std::ios::binary) << MinimalCrw(1068485966);
    IsolatedReader reader(std::make_unique<MetadataReader>(), std::chrono::seconds(10));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<RecordedTime> movie =
        reader.Read(STAMPWRIGHT_HOSTILE_FILES "/mediainfo-runs-away.mov");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE((!movie || *movie == RecordedTime{2008, 7, 12, 10, 0, 0, true}));
    EXPECT_EQ(reader.Read(photo), (RecordedTime{2003, 11, 10, 17, 39, 26, false}));
}

TEST(RecordedTimeReading, OnlyRegularFilesAreOpened) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    MetadataReader reader;
    EXPECT_EQ(reader.Read(dir / "pipe.jpg"), std::nullopt) << "reading would wait forever";
    EXPECT_EQ(reader.Read(dir.Path().string()), std::nullopt);
    EXPECT_EQ(reader.Read(dir / "missing.jpg"), std::nullopt);
}

} // namespace
} // namespace stampwright
