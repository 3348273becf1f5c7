#pragma once

#include "photo_features.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stampwright {

// A photo's look in a few hundred numbers: how often each of a small vocabulary of local
// features occurs in it, weighted by how rare that feature is among all the photos
// (tf-idf) and scaled to length 1, so that the dot product of two signatures says how much
// the photos look alike. Cheap to compare, so that only the likeliest pairs of photos need
// the costly geometric check.
using PhotoSignature = std::vector<float>;

// A vocabulary of local features learnt from the photos' own descriptors. It learns from a
// bounded sample to which each of the photos gives an even share as it is read, in whatever
// order, so that neither the photos nor the time to learn grow with their number.
class VisualVocabulary {
public:
    explicit VisualVocabulary(std::size_t photos);

    // Photo `number`'s share of the sample.
    void Sample(std::size_t number, const PhotoFeatures& photo);
    // Learns the words from the sample; deterministic, as the sample is.
    void Learn();
    // How often each word occurs among the photo's features; nothing before Learn, or when
    // the photos had no features at all.
    PhotoSignature WordCounts(const PhotoFeatures& photo) const;

private:
    std::size_t m_share;
    std::vector<std::vector<std::uint8_t>> m_samples; // by photo number
    std::vector<std::uint8_t> m_words;                // kDescriptorBytes each
};

// The photos' word counts as signatures, in the same order: each word weighted by how rare it
// is among these photos, each signature scaled to length 1.
std::vector<PhotoSignature> SignaturesOfCounts(std::vector<PhotoSignature> counts);

float Likeness(const PhotoSignature& first, const PhotoSignature& second);

} // namespace stampwright
