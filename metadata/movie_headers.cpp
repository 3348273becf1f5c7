#include "movie_headers.h"

#include <cstdint>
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

// An ISO media file (MP4, MOV, 3GP...) announces itself by its first box. Told so, the
// library goes straight to that parser instead of trying every format it knows on the first
// block, which costs more than the parse itself on a small movie.
bool StartsAsIsoMedia(const std::string& block, std::size_t length) {
    return length >= 8 && block.compare(4, 4, "ftyp") == 0;
}

// Feeds the file to MediaInfoLib, jumping where it asks, until it has what it needs.
bool Parse(MediaInfo& info, int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::string block(kBlock, '\0');
    std::uint64_t offset = 0;
    std::uint64_t fed = 0;
    for (int reads = 0; reads < kMostReads && fed < kMostBytesRead; ++reads) {
        const ssize_t got =
            ::pread(descriptor, block.data(), block.size(), static_cast<off_t>(offset));
        if (got <= 0)
            break;
        if (reads == 0) {
            if (StartsAsIsoMedia(block, static_cast<std::size_t>(got)))
                info.Option(L"File_ForceParser", L"Mpeg4");
            info.Open_Buffer_Init(size, 0);
        }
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
    if (fed == 0)
        return false;
    info.Open_Buffer_Finalize();
    return true;
}

std::string Narrow(const MediaInfoLib::String& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

} // namespace

bool ReadMovieHeaders(const std::string& path, MediaInfo& info) {
    const File file(path);
    if (file.Descriptor() < 0)
        return false;
    // Only the container's headers are needed, and none of the text made for people: without
    // these the library spends twice as long on a small movie.
    info.Option(L"ParseSpeed", L"0");
    info.Option(L"ReadByHuman", L"0");
    return Parse(info, file.Descriptor());
}

std::string GeneralField(MediaInfo& info, const wchar_t* field) {
    return Narrow(info.Get(MediaInfoLib::Stream_General, 0, field));
}

} // namespace stampwright
