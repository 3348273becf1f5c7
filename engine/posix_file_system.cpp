/*
 * Wraps the POSIX calls for looking up files, setting modification times and renaming without
 * overwriting, all through a SystemCalls table so that any one call can be made to fail. The
 * constructor records the root's device and inode once, and Lookup compares every found file
 * against them. RenameWithoutReplacing tries renameNoReplace first, falls back to link then unlink
 * for regular files, and ends with an lstat check followed by a plain rename. CurrentFolder and
 * ForEachName call libc directly, outside the table.
 */
#include "posix_file_system.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

// The answers of a file system (or kernel) that does not know RENAME_NOREPLACE.
bool NoReplaceRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The answers of a file system that cannot make hard links.
bool LinksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// errno is read only for a nonzero result, so this must wrap the call directly, before anything
// else can change errno.
int ErrorOf(int result) {
    return result == 0 ? 0 : errno;
}

} // namespace

SystemCalls RealSystemCalls() {
    return SystemCalls{
        [](const char* path, struct stat* status) { return ::stat(path, status); },
        [](const char* path, struct stat* status) { return ::lstat(path, status); },
        [](const char* from, const char* to) {
            // Fails with EEXIST when `to` exists; a kernel or file system without the flag answers
            // with one of the errors NoReplaceRefused lists.
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        },
        [](const char* from, const char* to) { return ::link(from, to); },
        [](const char* path) { return ::unlink(path); },
        [](const char* from, const char* to) { return std::rename(from, to); },
        [](const char* path, const timespec* times) {
            return ::utimensat(AT_FDCWD, path, times, 0);
        },
    };
}

PosixFileSystem::PosixFileSystem(SystemCalls calls) : m_calls(std::move(calls)) {
    // If stat of "/" fails, both root fields stay 0 and Lookup compares against that.
    struct stat root {};
    if (m_calls.stat("/", &root) == 0) {
        m_rootDevice = root.st_dev;
        m_rootInode = root.st_ino;
    }
}

FileStatus PosixFileSystem::Lookup(const std::string& path) {
    // Rejected before any system call; a backslash counts as a separator here too.
    if (path.empty() || path.back() == '/' || path.back() == '\\')
        return {};
    struct stat status {};
    if (m_calls.stat(path.c_str(), &status) != 0)
        return {};
    // stat follows symbolic links, so a link that resolves to the root is refused as well.
    if (status.st_dev == m_rootDevice && status.st_ino == m_rootInode)
        return {};
    const FileIdentity identity{status.st_dev, status.st_ino,
                                static_cast<std::uint64_t>(status.st_size),
                                static_cast<TimeValue>(status.st_mtim.tv_sec),
                                static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
    return {true, static_cast<TimeValue>(status.st_mtime), identity};
}

int PosixFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (m_calls.renameNoReplace(from.c_str(), to.c_str()) == 0)
        return 0;
    // Saved at once, because the lstat below may overwrite errno.
    const int error = errno;
    if (!NoReplaceRefused(error))
        return error;
    struct stat status {};
    // lstat does not follow links, so only a real regular file takes the link path; directories
    // and symbolic links go straight to the check.
    if (m_calls.lstat(from.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const int linkError = RenameByLinking(from.c_str(), to.c_str());
        // Every result other than an unsupported-links error is final, including 0 and EEXIST;
        // only those fall through to the check.
        if (!LinksUnsupported(linkError))
            return linkError;
    }
    return RenameAfterCheck(from.c_str(), to.c_str());
}

// link() fails when the target exists, so it can never replace a file.
int PosixFileSystem::RenameByLinking(const char* from, const char* to) {
    if (m_calls.link(from, to) != 0)
        return errno;
    if (m_calls.unlink(from) == 0)
        return 0;
    // Saved before the cleanup unlink can change errno; that cleanup's own result is not checked.
    const int error = errno;
    m_calls.unlink(to); // keep the file under its old name only
    return error;
}

int PosixFileSystem::SetModificationTime(const std::string& path, TimeValue seconds,
                                         std::int64_t nanoseconds) {
    // UTIME_OMIT leaves the access time as it is; only the modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    return ErrorOf(m_calls.setTimes(path.c_str(), times));
}

// The last resort leaves a window between check and rename; it is taken only where the file
// system offers nothing better.
int PosixFileSystem::RenameAfterCheck(const char* from, const char* to) {
    struct stat status {};
    // lstat, so even a dangling symbolic link at `to` counts as taken.
    if (m_calls.lstat(to, &status) == 0)
        return EEXIST;
    // Any failure other than "absent" is returned rather than risking a rename over something
    // unseen.
    if (errno != ENOENT)
        return errno;
    return ErrorOf(m_calls.rename(from, to));
}

std::string CurrentFolder() {
    // Starts at 4096 bytes and doubles on ERANGE: 4096, 8192, 16384, until the path fits.
    std::string folder(4096, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    // getcwd ends the path with a NUL; cutting there leaves the path's exact length.
    folder.resize(folder.find('\0'));
    return folder;
}

void ForEachName(const std::string& folder, const std::function<void(std::string_view)>& onName) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return;
    // d_name is valid only until the next readdir, so onName must copy a name it keeps; the order
    // of entries is whatever readdir gives.
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            onName(name);
    }
    ::closedir(directory);
}

} // namespace stampwright
