/*
 * Prepares and fills the --evidence folder with POSIX calls. PrepareEvidenceFolder runs before any
 * picture is drawn: it makes a missing folder, checks write and search permission, and refuses a
 * folder that is one of the cameras'. WriteReplacing then writes each picture to a hidden partial
 * file made for this process and renames it over the final name.
 */
#include "evidence_folder.h"

#include "error_text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stampwright::cli {
namespace {

std::string Failure(const std::string& what) {
    return what + ": " + std::string(ErrorText(errno));
}

// Writes all of `bytes` to a new file `path`; false with errno set where it could not.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
    // O_EXCL with O_NOFOLLOW makes the open fail rather than reuse or follow anything already at
    // the partial path.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        // A write that moves no bytes would loop forever, so it is taken as a full disk.
        if (step <= 0) {
            const int reason = step < 0 ? errno : ENOSPC;
            ::close(descriptor);
            // close may change errno, so the write's own reason is put back after it.
            errno = reason;
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    return ::close(descriptor) == 0;
}

} // namespace

std::string PrepareEvidenceFolder(const std::string& folder,
                                  const std::vector<std::string>& cameraFolders) {
    struct stat status {};
    // Only a missing folder is made, one level deep; any other stat failure is reported as it is.
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0)
            return Failure("cannot make the folder " + folder);
    } else if (!S_ISDIR(status.st_mode)) {
        return folder + " is no folder";
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Failure("cannot write into " + folder);
    for (const std::string& camera : cameraFolders) {
        std::error_code failure;
        // An error from equivalent, such as a camera folder that cannot be found, yields false and
        // does not block the folder.
        if (std::filesystem::equivalent(folder, camera, failure))
            return folder + " is a camera's folder: give the pictures a folder of their own";
    }
    return {};
}

std::string WriteReplacing(const std::string& folder, const std::string& name,
                           std::string_view bytes) {
    const std::string path = folder + "/" + name;
    // The process id keeps two runs that write the same name from sharing one partial file, and
    // the leading dot hides it: "A-1.jpg" is written first as ".A-1.jpg.4242.part".
    const std::string partial = folder + "/." + name + "." + std::to_string(::getpid()) + ".part";
    if (!WriteNewFile(partial, bytes) || std::rename(partial.c_str(), path.c_str()) != 0) {
        // Failure reads errno before unlink can change it.
        const std::string error = Failure("cannot write " + path);
        ::unlink(partial.c_str());
        return error;
    }
    return {};
}

} // namespace stampwright::cli
