#include "writable_folder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {

bool FolderCanBeWritten(const std::string& folder) {
    if (folder.empty() || folder.front() != '/')
        return false;
    std::string nearest = folder;
    for (;;) {
        struct stat status {};
        if (::stat(nearest.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) && ::access(nearest.c_str(), W_OK | X_OK) == 0;
        // Anything but a missing entry (a file on the way, a loop, no search right) stops
        // the folder from being made.
        if (errno != ENOENT)
            return false;
        while (nearest.size() > 1 && nearest.back() == '/')
            nearest.pop_back();
        const std::size_t slash = nearest.rfind('/');
        nearest.resize(slash == 0 ? 1 : slash);
    }
}

} // namespace stampwright
