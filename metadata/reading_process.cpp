#include "reading_process.h"

#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace stampwright {
namespace {

// A reading process gets this much memory.
constexpr rlim_t kReadingMemory = rlim_t{2} << 30;

// The address sanitizer reserves far more address space than any such limit allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitMemory = false;
#elif defined(__has_feature)
constexpr bool kLimitMemory = !__has_feature(address_sanitizer);
#else
constexpr bool kLimitMemory = true;
#endif

} // namespace

void PrepareReadingProcess() {
    // Some formats record a count of seconds that the libraries turn into calendar fields with
    // the process's zone (exiv2 does so for a Canon CRW's shooting time); the count is the
    // camera's wall clock read as UTC. In UTC every such conversion gives the camera's own
    // fields, and every zone rule stays with the engine, where the user's zone is known.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    if (kLimitMemory) {
        const rlimit memory{kReadingMemory, kReadingMemory};
        ::setrlimit(RLIMIT_AS, &memory);
    }
}

} // namespace stampwright
