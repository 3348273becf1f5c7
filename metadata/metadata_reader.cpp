/*
 * Sends each path to the photo or movie readers. A path that is no regular file gives nothing; a
 * movie extension, or an ISO file type box with a non-photo brand, sends it to the movie readers;
 * everything else goes to the photo readers. Each constructor calls SetUpOnce, so
 * SetUpPhotoReading runs once per process however many readers are built.
 */
#include "metadata_reader.h"

#include "movie_camera.h"
#include "movie_names.h"
#include "movie_times.h"
#include "photo_camera.h"
#include "photo_orientation_reading.h"
#include "photo_times.h"
#include "photo_true_time.h"

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

// An ISO media file whose brand is not a photo's (HEIC, AVIF, CR3 are read by exiv2).
bool IsIsoMovie(const std::string& path) {
    // The first twelve bytes: a four-byte box size, the box type, then the major brand.
    char head[12] = {};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // A file that cannot be opened, or is shorter than twelve bytes, counts as no movie.
    const bool read = ::read(descriptor, head, sizeof head) == sizeof head;
    ::close(descriptor);
    if (!read || std::memcmp(head + 4, "ftyp", 4) != 0)
        return false;
    const std::string_view brand(head + 8, 4);
    // A brand of "isom" or "qt  " counts as a movie; "heic" or "crx " does not.
    return brand != "heic" && brand != "heix" && brand != "mif1" && brand != "msf1" &&
           brand != "avif" && brand != "crx ";
}

// A FIFO or a device would make either library wait or read forever.
bool IsRegularFile(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void SetUpOnce() {
    static std::once_flag once;
    // call_once keeps readers built on several threads from running the setup twice.
    std::call_once(once, SetUpPhotoReading);
}

} // namespace

MetadataReader::MetadataReader() {
    SetUpOnce();
}

std::optional<RecordedTime> MetadataReader::Read(const std::string& path) {
    if (!IsRegularFile(path))
        return std::nullopt;
    if (HasMovieExtension(path))
        return ReadMovieTime(path);
    // For files without a movie extension the photo reader is tried first, and the file type box
    // is opened only when that gives nothing; the other readers below check the box before any
    // photo reading.
    std::optional<RecordedTime> time = ReadPhotoTime(path);
    if (!time && IsIsoMovie(path))
        time = ReadMovieTime(path);
    return time;
}

MetadataTrueTimeReader::MetadataTrueTimeReader() {
    SetUpOnce();
}

std::optional<TrueTimeReading> MetadataTrueTimeReader::Read(const std::string& path) {
    if (!IsRegularFile(path))
        return std::nullopt;
    if (HasMovieExtension(path) || IsIsoMovie(path))
        return ReadPhoneMovieTrueTime(path);
    return ReadPhotoTrueTime(path);
}

MetadataCameraReader::MetadataCameraReader() {
    SetUpOnce();
}

CameraIdentity MetadataCameraReader::Read(const std::string& path) {
    if (!IsRegularFile(path))
        return {};
    if (HasMovieExtension(path) || IsIsoMovie(path))
        return ReadMovieCamera(path);
    return ReadPhotoCamera(path);
}

MetadataOrientationReader::MetadataOrientationReader() {
    SetUpOnce();
}

std::optional<int> MetadataOrientationReader::Orientation(const std::string& path) {
    // Movies, known by extension or file type box, never reach the orientation reader.
    if (!IsRegularFile(path) || HasMovieExtension(path) || IsIsoMovie(path))
        return std::nullopt;
    return ReadPhotoOrientation(path);
}

} // namespace stampwright
