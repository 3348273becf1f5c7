#include "movie_times.h"

#include <MediaInfo/MediaInfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

using MediaInfoLib::MediaInfo;

// Enough for every header these times live in, even at the far end of a large movie; a file
// that keeps asking for more, or keeps sending the library elsewhere, is given up on.
constexpr std::uint64_t kMostBytesRead = 64 << 20;
constexpr int kMostReads = 1024;
constexpr std::size_t kBlock = 64 << 10;
constexpr std::size_t kFinished = 0x08; // Open_Buffer_Continue's "finalized" bit

// The wall-clock fields first, then the header dates defined as UTC.
const wchar_t* const kFields[] = {L"com.apple.quicktime.creationdate", L"Recorded_Date",
                                  L"Mastered_Date", L"Encoded_Date", L"Tagged_Date"};

class File {
public:
    explicit File(const std::string& path)
        : m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Feeds the file to MediaInfoLib, jumping where it asks, until it has what it needs.
bool Parse(MediaInfo& info, int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::string block(kBlock, '\0');
    std::uint64_t offset = 0;
    std::uint64_t fed = 0;
    info.Open_Buffer_Init(size, 0);
    for (int reads = 0; reads < kMostReads && fed < kMostBytesRead; ++reads) {
        const ssize_t got =
            ::pread(descriptor, block.data(), block.size(), static_cast<off_t>(offset));
        if (got <= 0)
            break;
        fed += static_cast<std::uint64_t>(got);
        offset += static_cast<std::uint64_t>(got);
        if (info.Open_Buffer_Continue(reinterpret_cast<const ZenLib::int8u*>(block.data()),
                                      static_cast<std::size_t>(got)) &
            kFinished)
            break;
        const std::uint64_t jump = info.Open_Buffer_Continue_GoTo_Get();
        if (jump != static_cast<std::uint64_t>(-1)) {
            if (jump >= size)
                break;
            offset = jump;
            info.Open_Buffer_Init(size, offset);
        }
    }
    info.Open_Buffer_Finalize();
    return true;
}

std::string Narrow(const MediaInfoLib::String& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

// The container's headers of the movie at `path`; false where it cannot be read.
bool ReadHeaders(const std::string& path, MediaInfo& info) {
    const File file(path);
    if (file.Descriptor() < 0)
        return false;
    // Only the container's headers are needed, and none of the text made for people: without
    // these the library spends twice as long on a small movie.
    info.Option(L"ParseSpeed", L"0");
    info.Option(L"ReadByHuman", L"0");
    return Parse(info, file.Descriptor());
}

std::string Field(MediaInfo& info, const wchar_t* field) {
    return Narrow(info.Get(MediaInfoLib::Stream_General, 0, field));
}

// Header dates before the Unix epoch's end of 1970 are unset fields (the formats count from
// 1904 or 1970), not a clock's reading.
constexpr int kFirstHeaderYear = 1971;

} // namespace

std::optional<RecordedTime> ReadMovieTime(const std::string& path) {
    MediaInfo info;
    if (!ReadHeaders(path, info))
        return std::nullopt;
    for (const wchar_t* field : kFields) {
        const std::optional<RecordedTime> time = ParseRecordedTime(Field(info, field));
        if (time)
            return time;
    }
    return std::nullopt;
}

std::optional<TrueTimeReading> ReadPhoneMovieTrueTime(const std::string& path) {
    MediaInfo info;
    if (!ReadHeaders(path, info))
        return std::nullopt;
    // MediaInfoLib 23 gives the phone's creation date under its QuickTime key, 25 as the
    // recorded date.
    std::optional<RecordedTime> wallClock;
    std::optional<int> zone;
    for (const wchar_t* field : {kFields[0], kFields[1]}) {
        const std::string creation = Field(info, field);
        wallClock = ParseRecordedTime(creation);
        zone = ParseZoneAfterSeconds(creation);
        if (wallClock && zone)
            break;
    }
    if (!wallClock || !zone)
        return std::nullopt;
    for (const wchar_t* field : {L"Encoded_Date", L"Tagged_Date"}) {
        std::optional<RecordedTime> utc = ParseRecordedTime(Field(info, field));
        if (utc && utc->utc && utc->year >= kFirstHeaderYear)
            return TrueTimeReading{TrueTimeSource::Phone, *wallClock, *utc, zone};
    }
    return std::nullopt;
}

} // namespace stampwright
