#include "hamming_neighbours.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace stampwright {
namespace {

constexpr std::size_t kWords = PhotoFeatures::kDescriptorBytes / sizeof(std::uint64_t);
static_assert(kWords * sizeof(std::uint64_t) == PhotoFeatures::kDescriptorBytes);

using Descriptor = std::array<std::uint64_t, kWords>;

std::vector<Descriptor> Descriptors(std::span<const std::uint8_t> bytes) {
    std::vector<Descriptor> descriptors(bytes.size() / PhotoFeatures::kDescriptorBytes);
    if (!descriptors.empty()) // memcpy must not see the null of an empty span
        std::memcpy(descriptors.data(), bytes.data(),
                    descriptors.size() * PhotoFeatures::kDescriptorBytes);
    return descriptors;
}

// Debian builds for processors without a bit-count instruction; those that have one (nearly
// all) get their own copy of the search, chosen when the program loads.
#if defined(__x86_64__)
#define STAMPWRIGHT_WITH_BIT_COUNT __attribute__((target_clones("popcnt", "default")))
#else
#define STAMPWRIGHT_WITH_BIT_COUNT
#endif

STAMPWRIGHT_WITH_BIT_COUNT
void Search(const std::vector<Descriptor>& query, const std::vector<Descriptor>& among,
            std::vector<NearestTwo>& found) {
    for (std::size_t row = 0; row < query.size(); ++row) {
        NearestTwo best{0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
        for (std::size_t candidate = 0; candidate < among.size(); ++candidate) {
            int distance = 0;
            for (std::size_t word = 0; word < kWords; ++word)
                distance += __builtin_popcountll(query[row][word] ^ among[candidate][word]);
            if (distance < best.distance) {
                best = {candidate, distance, best.distance};
            } else if (distance < best.runnerUp) {
                best.runnerUp = distance;
            }
        }
        found[row] = best;
    }
}

} // namespace

std::vector<NearestTwo> NearestTwoOf(std::span<const std::uint8_t> query,
                                     std::span<const std::uint8_t> among) {
    const std::vector<Descriptor> queried = Descriptors(query);
    std::vector<NearestTwo> found(queried.size());
    Search(queried, Descriptors(among), found);
    return found;
}

} // namespace stampwright
