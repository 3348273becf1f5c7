/*
 * Finds a shared library beside the running program or in the install folder relative to it, opens
 * it and looks up one named symbol, keeping both pointers in the object. ProgramFolder takes the
 * executable's path from /proc/self/exe and drops its last component; Open tries its two candidate
 * paths in order and stops at the first one that is a regular file.
 */
#include "loaded_part.h"

#include <array>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef STAMPWRIGHT_PARTS_FROM_PROGRAM
#define STAMPWRIGHT_PARTS_FROM_PROGRAM "../lib/stampwright"
#endif

namespace stampwright {
namespace {

bool IsFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string ProgramFolder() {
    std::array<char, 4096> path{};
    // readlink writes no terminating null, so the returned length bounds the string taken; a
    // failure or an empty result gives an empty folder.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

bool LoadedPart::Open(const std::string& name, const char* entry, std::string& error) {
    const std::string folder = ProgramFolder();
    const std::array<std::string, 2> candidates = {
        folder + "/" + name, folder + "/" STAMPWRIGHT_PARTS_FROM_PROGRAM "/" + name};
    for (const std::string& path : candidates) {
        if (!IsFile(path))
            continue;
        // RTLD_NOW resolves every symbol here, so a missing dependency fails at open rather than
        // at the first call.
        m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            error = path + " could not be loaded: " + std::string(::dlerror());
            // A file that exists but cannot be opened ends the search; the second candidate is not
            // tried.
            return false;
        }
        m_entry = ::dlsym(m_handle, entry);
        if (m_entry == nullptr) {
            error = path + " is not the part this program was built with (it has no " +
                    std::string(entry) + ")";
            return false;
        }
        return true;
    }
    error = name + " is not installed (looked in " + candidates[0] + " and " + candidates[1] + ")";
    return false;
}

} // namespace stampwright
