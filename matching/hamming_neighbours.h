#pragma once

#include "photo_features.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stampwright {

// One descriptor's two nearest among another photo's descriptors, by the number of bits in
// which they differ.
struct NearestTwo {
    std::size_t nearest = 0; // its index among the other photo's descriptors
    int distance = 0;        // to the nearest
    int runnerUp = 0;        // to the second nearest; more than any distance when there is none
};

// For each of the `query` descriptors in order, its two nearest among the `among` ones (the
// first of equally near ones); both hold descriptors of kDescriptorBytes one after another.
// The brute-force search OpenCV's matcher does, with the processor's bit count where it has
// one: this search is most of a geometric check's time.
std::vector<NearestTwo> NearestTwoOf(std::span<const std::uint8_t> query,
                                     std::span<const std::uint8_t> among);

// NearestTwoOf both ways: for each `query` descriptor its two nearest among `among`, and for
// each `among` descriptor the number of its nearest among `query` (the first of equally near
// ones; 0 where there is no query). One search finds both, each distance counted once.
struct NearestBothWays {
    std::vector<NearestTwo> forward;
    std::vector<std::size_t> back;
};
NearestBothWays NearestBothWaysOf(std::span<const std::uint8_t> query,
                                  std::span<const std::uint8_t> among);

} // namespace stampwright
