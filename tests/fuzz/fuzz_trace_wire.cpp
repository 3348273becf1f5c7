// Any bytes, as a sound-reading worker's answer: no crash, and a trace is taken only from bytes
// that the same trace would have been sent as, within the bounds the matching relies on.
#include "trace_wire.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stampwright;
    const std::string_view wire(reinterpret_cast<const char*>(data), size);
    const std::optional<SoundTrace> trace = TraceFromWire(wire);
    if (!trace)
        return 0;
    if (trace->changes.size() > kLongestTrace || !(trace->start >= 0) ||
        trace->start > kLatestSoundStart || TraceToWire(*trace) != wire)
        std::abort();
    for (const float change : trace->changes)
        if (!std::isfinite(change))
            std::abort();
    return 0;
}
