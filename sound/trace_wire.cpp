/*
 * Packs a SoundTrace into a flat byte string and checks it on the way back. The layout is a 32-bit
 * count, the start as a raw double, then the floats. Everything is copied with memcpy, so the
 * bytes need no alignment.
 */
#include "trace_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace stampwright {

namespace {

// 12 bytes where double is 8 bytes: the count, then the start.
constexpr std::size_t kHeadBytes = sizeof(std::uint32_t) + sizeof(double);

} // namespace

std::string TraceToWire(const SoundTrace& trace) {
    const auto count = static_cast<std::uint32_t>(trace.changes.size());
    std::string wire(kHeadBytes + count * sizeof(float), '\0');
    std::memcpy(wire.data(), &count, sizeof count);
    std::memcpy(wire.data() + sizeof count, &trace.start, sizeof trace.start);
    if (count > 0) // an empty vector's data may be null, which memcpy must not get
        std::memcpy(wire.data() + kHeadBytes, trace.changes.data(), count * sizeof(float));
    return wire;
}

std::optional<SoundTrace> TraceFromWire(std::string_view wire) {
    std::uint32_t count = 0;
    if (wire.size() < kHeadBytes)
        return std::nullopt;
    std::memcpy(&count, wire.data(), sizeof count);
    // Widening the count to size_t keeps the product from wrapping in 32 bits. The exact length
    // test rejects both cut-off and padded bytes.
    if (count > kLongestTrace || wire.size() != kHeadBytes + std::size_t{count} * sizeof(float))
        return std::nullopt;
    SoundTrace trace;
    std::memcpy(&trace.start, wire.data() + sizeof count, sizeof trace.start);
    // Written as a negated range test so that a NaN start, for which both comparisons are false,
    // is rejected too.
    if (!(trace.start >= 0 && trace.start <= kLatestSoundStart))
        return std::nullopt;
    trace.changes.resize(count);
    if (count > 0)
        std::memcpy(trace.changes.data(), wire.data() + kHeadBytes, count * sizeof(float));
    if (!std::all_of(trace.changes.begin(), trace.changes.end(),
                     [](float value) { return std::isfinite(value); }))
        return std::nullopt;
    return trace;
}

} // namespace stampwright
