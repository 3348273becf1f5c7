#include "memory_limit.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace stampwright {
namespace {

// The address space in bytes as the kernel counts it; 0 when unknown.
[[maybe_unused]] unsigned long long AddressSpace() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

void LimitMemoryGrowth([[maybe_unused]] unsigned long long bytes) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    static pid_t limited = -1; // a forked copy inherits its parent's, never its own pid
    if (limited == ::getpid())
        return;
    limited = ::getpid();
    const unsigned long long held = AddressSpace();
    if (held == 0)
        return;
    const rlimit limit{held + bytes, held + bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace stampwright
