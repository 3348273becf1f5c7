#include "trace_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace stampwright {

std::string TraceToWire(const SoundTrace& trace) {
    const auto count = static_cast<std::uint32_t>(trace.changes.size());
    std::string wire(sizeof count + count * sizeof(float), '\0');
    std::memcpy(wire.data(), &count, sizeof count);
    if (count > 0) // an empty vector's data may be null, which memcpy must not get
        std::memcpy(wire.data() + sizeof count, trace.changes.data(), count * sizeof(float));
    return wire;
}

std::optional<SoundTrace> TraceFromWire(std::string_view wire) {
    std::uint32_t count = 0;
    if (wire.size() < sizeof count)
        return std::nullopt;
    std::memcpy(&count, wire.data(), sizeof count);
    if (count > kLongestTrace || wire.size() != sizeof count + std::size_t{count} * sizeof(float))
        return std::nullopt;
    SoundTrace trace;
    trace.changes.resize(count);
    if (count > 0)
        std::memcpy(trace.changes.data(), wire.data() + sizeof count, count * sizeof(float));
    if (!std::all_of(trace.changes.begin(), trace.changes.end(),
                     [](float value) { return std::isfinite(value); }))
        return std::nullopt;
    return trace;
}

} // namespace stampwright
