#include "worker_memory.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace stampwright {
namespace {

// What one photo's decoding may take beyond what the copy already holds.
constexpr unsigned long long kDecodingMemory = 1ull << 30;

// The copy's address space in bytes as the kernel counts it; 0 when unknown. Sanitized builds
// do not ask for it.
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

// The address sanitizer reserves terabytes of shadow memory, so a limit on the address space
// would fail its every allocation: sanitized builds decode without one.
void LimitWorkerMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const unsigned long long held = AddressSpace();
    if (held == 0)
        return;
    const rlimit limit{held + kDecodingMemory, held + kDecodingMemory};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace stampwright
