// The content half of the POSIX file-system layer: what writing the times recorded inside
// files needs, each step checked, so that a failure never leaves half a file behind.

#include "posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_descriptor; }
    // Closes it now, for the error close may report.
    int Close() {
        const int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_descriptor;
};

int ReadAt(int descriptor, std::uint64_t offset, std::size_t length, std::string& bytes) {
    bytes.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, bytes.data() + done, length - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return 0;
}

int SetTimeOf(int descriptor, TimeValue seconds, std::int64_t nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    return ::futimens(descriptor, times) == 0 ? 0 : errno;
}

FileIdentity IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
            static_cast<TimeValue>(status.st_mtim.tv_sec),
            static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

// 0 when the file holds `content` and nothing after it, else EIO or the read's error. Read
// in pieces, so that checking a large file costs no second copy of it in memory.
int ReadsBackAs(int descriptor, std::string_view content) {
    constexpr std::size_t kPiece = 64u << 10;
    std::string piece;
    for (std::size_t at = 0;; at += kPiece) {
        const std::size_t expected = std::min(kPiece, content.size() - at);
        // A byte more than the last piece holds shows where the file ends.
        const std::size_t asked = expected < kPiece ? expected + 1 : kPiece;
        if (const int error = ReadAt(descriptor, at, asked, piece); error != 0)
            return error;
        if (piece != content.substr(at, expected))
            return EIO;
        if (expected < kPiece)
            return 0;
    }
}

// Written, read back the same, flushed, given its time: the steps of WriteNewFile after the
// file was made.
int FillNewFile(int descriptor, std::string_view content, TimeValue seconds,
                std::int64_t nanoseconds, FileIdentity& identity) {
    int error = WriteAllAt(descriptor, 0, content);
#ifdef __linux__
    // The disk starts writing the file while it is read back; the flush waits for the rest.
    if (error == 0)
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (error == 0)
        error = ReadsBackAs(descriptor, content);
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    if (error == 0)
        error = SetTimeOf(descriptor, seconds, nanoseconds);
    struct stat status {};
    if (error == 0 && ::fstat(descriptor, &status) != 0)
        error = errno;
    if (error == 0)
        identity = IdentityOf(status);
    return error;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string SelfPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// A file made without a name is given one through /proc, which a bare root may lack.
bool CanGiveName(int descriptor) {
    return ::access(SelfPath(descriptor).c_str(), F_OK) == 0;
}

// Links a file made without a name at `path`, never replacing what is there.
int GiveName(int descriptor, const std::string& path) {
    const std::string self = SelfPath(descriptor);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

// A failure part-way through a file's patches must not leave it half changed: the fields
// already written (the failing one perhaps in part) get their old bytes and the file its
// time back, as well as the disk lets them.
void PutOldBytesBack(int descriptor, const std::vector<BytePatch>& patches, std::size_t tried,
                     TimeValue seconds, std::int64_t nanoseconds) {
    for (std::size_t i = 0; i < tried; ++i)
        WriteAllAt(descriptor, patches[i].offset, patches[i].oldBytes);
    ::fsync(descriptor);
    SetTimeOf(descriptor, seconds, nanoseconds);
}

} // namespace

int PosixFileSystem::ReadPart(const std::string& path, std::uint64_t offset, std::size_t length,
                              std::string& bytes) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return errno;
    return ReadAt(file.Get(), offset, length, bytes);
}

int PosixFileSystem::WriteNewFile(const std::string& newPath, std::string_view content,
                                  TimeValue seconds, std::int64_t nanoseconds,
                                  FileIdentity& identity, const BeforeNamed& beforeNamed) {
    // Made without a name and named only once whole (and told of), so that a kill while it is
    // written leaves nothing behind; where the file system cannot, made under its name at once.
    Descriptor unnamed(::open(FolderOf(newPath).c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600));
    if (unnamed.Get() >= 0 && CanGiveName(unnamed.Get())) {
        int error = FillNewFile(unnamed.Get(), content, seconds, nanoseconds, identity);
        if (error == 0 && beforeNamed)
            beforeNamed(identity);
        if (error == 0)
            error = GiveName(unnamed.Get(), newPath);
        const int closeError = unnamed.Close();
        return error != 0 ? error : closeError;
    }
    Descriptor file(
        ::open(newPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0)
        return errno;
    int error = FillNewFile(file.Get(), content, seconds, nanoseconds, identity);
    if (error == 0 && beforeNamed)
        beforeNamed(identity);
    if (const int closeError = file.Close(); error == 0)
        error = closeError;
    if (error != 0)
        ::unlink(newPath.c_str());
    return error;
}

int PosixFileSystem::Replace(const std::string& from, const std::string& path) {
    // The copy was made private while it was written; it takes the original's permissions.
    struct stat original {};
    if (::stat(path.c_str(), &original) != 0)
        return errno;
    if (::chmod(from.c_str(), original.st_mode & 07777) != 0)
        return errno;
    return std::rename(from.c_str(), path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::FlushFolder(const std::string& path) {
    Descriptor directory(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        return errno;
    return ::fsync(directory.Get()) == 0 ? 0 : errno;
}

int PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::PatchInPlace(const std::string& path, const std::vector<BytePatch>& patches,
                                  TimeValue seconds, std::int64_t nanoseconds) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.Get() < 0)
        return errno;
    struct stat before {};
    if (::fstat(file.Get(), &before) != 0)
        return errno;
    for (const BytePatch& patch : patches) {
        if (patch.newBytes.size() != patch.oldBytes.size() ||
            patch.offset + patch.newBytes.size() > static_cast<std::uint64_t>(before.st_size))
            return EINVAL;
    }
    for (std::size_t done = 0; done < patches.size(); ++done) {
        const BytePatch& patch = patches[done];
        if (const int error = WriteAllAt(file.Get(), patch.offset, patch.newBytes); error != 0) {
            PutOldBytesBack(file.Get(), patches, done + 1, seconds, nanoseconds);
            return error;
        }
    }
    if (::fsync(file.Get()) != 0)
        return errno;
    if (const int error = SetTimeOf(file.Get(), seconds, nanoseconds); error != 0)
        return error;
    return file.Close();
}

int WriteAllAt(int descriptor, std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

} // namespace stampwright
