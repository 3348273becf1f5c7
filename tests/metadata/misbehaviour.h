#pragma once

#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

namespace stampwright::testing {

// Behaves as a metadata library might on a hostile file, by its path: "hang" never returns,
// "crash" ends the process, "throw" throws; any other path returns at once.
inline void MisbehaveOn(const std::string& path) {
    if (path == "hang")
        for (;;)
            ::pause();
    if (path == "crash")
        std::abort();
    if (path == "throw")
        throw std::bad_alloc();
}

} // namespace stampwright::testing
