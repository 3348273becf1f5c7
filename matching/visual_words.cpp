/*
 * Builds a small binary vocabulary and turns photos into weighted signatures. Sample takes an
 * evenly strided share of each photo's descriptors. Learn pools these shares, runs a few rounds of
 * k-majority clustering and frees them. WordCounts assigns each descriptor of a photo to its
 * nearest word as NearestTwoOf finds it, SignaturesOfCounts weights the counts by rarity and
 * scales them to length 1, and Likeness takes their dot product. Sample must precede Learn, and
 * Learn must precede WordCounts, or the counts come out empty.
 */
#include "visual_words.h"

#include "hamming_neighbours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <opencv2/core.hpp>
#include <span>
#include <utility>

namespace stampwright {
namespace {

constexpr int kLargestVocabulary = 256;
// About one word per eight samples: 1000 samples give 125 words, and more than 2048 are capped at
// 256.
constexpr int kSamplesPerWord = 8;
// The total spread evenly over all photos, so the time to learn stays bounded.
constexpr std::size_t kMostSamples = 40000;
constexpr int kLearningRounds = 6;
// Each bit is voted on separately in MoveToMajorities.
constexpr std::size_t kDescriptorBits = PhotoFeatures::kDescriptorBytes * 8;

// The Mats built here hold their rows back to back, so the span lists each descriptor in row
// order.
std::span<const std::uint8_t> Bytes(const cv::Mat& descriptors) {
    return {descriptors.datastart, descriptors.dataend};
}

// Only the nearest word's index is kept per descriptor; the second-nearest that NearestTwoOf also
// finds is dropped.
std::vector<int> NearestWords(std::span<const std::uint8_t> descriptors,
                              std::span<const std::uint8_t> words) {
    std::vector<int> nearest;
    for (const NearestTwo& found : NearestTwoOf(descriptors, words)) {
        nearest.push_back(static_cast<int>(found.nearest));
    }
    return nearest;
}

// Moves each word to the bitwise majority of the samples nearest to it; a word that no
// sample is nearest to stays where it is.
void MoveToMajorities(const cv::Mat& samples, const std::vector<int>& nearest, cv::Mat& words) {
    const auto count = static_cast<std::size_t>(words.rows);
    // Per word, how many of its members have each bit set, reading the bits of each byte least
    // significant first.
    std::vector<std::array<int, kDescriptorBits>> ones(count);
    std::vector<int> members(count, 0);
    for (int row = 0; row < samples.rows; ++row) {
        const auto word = static_cast<std::size_t>(nearest[static_cast<std::size_t>(row)]);
        ++members[word];
        const std::uint8_t* bytes = samples.ptr<std::uint8_t>(row);
        for (std::size_t bit = 0; bit < kDescriptorBits; ++bit) {
            ones[word][bit] += (bytes[bit / 8] >> (bit % 8)) & 1;
        }
    }
    for (std::size_t word = 0; word < count; ++word) {
        if (members[word] == 0) {
            continue;
        }
        std::uint8_t* bytes = words.ptr<std::uint8_t>(static_cast<int>(word));
        std::fill(bytes, bytes + PhotoFeatures::kDescriptorBytes, std::uint8_t{0});
        for (std::size_t bit = 0; bit < kDescriptorBits; ++bit) {
            // A strict majority is needed: a bit set in exactly 3 of 6 members ends up 0.
            if (2 * ones[word][bit] > members[word]) {
                bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | (1 << (bit % 8)));
            }
        }
    }
}

// k-majority, the k-means of binary descriptors, started from samples at an even stride.
cv::Mat LearnWords(const cv::Mat& samples) {
    // At least one word even for fewer than eight samples: with 5 samples, count is 1.
    const int count = std::clamp(samples.rows / kSamplesPerWord, 1, kLargestVocabulary);
    cv::Mat words(0, PhotoFeatures::kDescriptorBytes, CV_8U);
    for (int word = 0; word < count; ++word) {
        // The stride is rows / count, at least 8 once there are eight samples; e.g. 1000 rows and
        // 125 words start from rows 0, 8, …, 992.
        words.push_back(samples.row(word * (samples.rows / count)));
    }
    // A fixed number of rounds with no test for convergence, so learning takes the same time
    // however the words settle.
    for (int round = 0; round < kLearningRounds; ++round) {
        MoveToMajorities(samples, NearestWords(Bytes(samples), Bytes(words)), words);
    }
    return words;
}

void ScaleToUnitLength(PhotoSignature& signature) {
    // An all-zero signature stays as it is instead of being divided by zero.
    const float length =
        std::sqrt(std::inner_product(signature.begin(), signature.end(), signature.begin(), 0.0f));
    if (length > 0) {
        for (float& value : signature) {
            value /= length;
        }
    }
}

} // namespace

// Each photo's share of kMostSamples: 100 photos get 400 descriptors each, more than 40000 photos
// still get 1, and zero photos are counted as one.
VisualVocabulary::VisualVocabulary(std::size_t photos)
    : m_share(std::max<std::size_t>(1, kMostSamples / std::max<std::size_t>(photos, 1))),
      m_samples(photos) {}

// Descriptors at an even stride through the photo, its share at most.
void VisualVocabulary::Sample(std::size_t number, const PhotoFeatures& photo) {
    // Ceiling of count over share; e.g. 1000 descriptors with a share of 400 give stride 3, taking
    // rows 0, 3, …, 999, which is 334 descriptors.
    const std::size_t stride = std::max<std::size_t>(1, (photo.Count() + m_share - 1) / m_share);
    // `number` must be below the photo count given to the constructor; sampling a photo again
    // replaces its earlier share.
    std::vector<std::uint8_t>& taken = m_samples[number];
    taken.clear();
    for (std::size_t row = 0; row < photo.Count(); row += stride) {
        const auto start = photo.descriptors.begin() +
                           static_cast<std::ptrdiff_t>(row * PhotoFeatures::kDescriptorBytes);
        taken.insert(taken.end(), start, start + PhotoFeatures::kDescriptorBytes);
    }
}

void VisualVocabulary::Learn() {
    cv::Mat samples(0, PhotoFeatures::kDescriptorBytes, CV_8U);
    for (std::vector<std::uint8_t>& taken : m_samples) {
        const int rows = static_cast<int>(taken.size() / PhotoFeatures::kDescriptorBytes);
        // The Mat wraps `taken` without copying; push_back copies the rows into samples before the
        // buffer is freed below.
        if (rows > 0) {
            samples.push_back(cv::Mat(rows, PhotoFeatures::kDescriptorBytes, CV_8U, taken.data()));
        }
        std::vector<std::uint8_t>().swap(taken); // learnt from: the memory goes back
    }
    // If no photo had descriptors, m_words stays empty. A second call finds every share freed and
    // keeps the earlier words.
    if (samples.empty()) {
        return;
    }
    const cv::Mat words = LearnWords(samples);
    m_words.assign(words.datastart, words.dataend);
}

PhotoSignature VisualVocabulary::WordCounts(const PhotoFeatures& photo) const {
    const int vocabulary = static_cast<int>(m_words.size() / PhotoFeatures::kDescriptorBytes);
    PhotoSignature counts(static_cast<std::size_t>(vocabulary), 0.0f);
    // A photo without features still gets zero counts of the vocabulary's length, so its signature
    // lines up with the others.
    if (vocabulary == 0 || photo.Count() == 0) {
        return counts;
    }
    for (int word : NearestWords(photo.descriptors, m_words)) {
        counts[static_cast<std::size_t>(word)] += 1;
    }
    return counts;
}

std::vector<PhotoSignature> SignaturesOfCounts(std::vector<PhotoSignature> counts) {
    // Every signature must be as long as the first, as counts from one vocabulary are.
    const std::size_t vocabulary = counts.empty() ? 0 : counts.front().size();
    std::vector<int> photosWithWord(vocabulary, 0);
    for (const PhotoSignature& signature : counts) {
        for (std::size_t word = 0; word < vocabulary; ++word) {
            photosWithWord[word] += signature[word] > 0 ? 1 : 0;
        }
    }
    for (PhotoSignature& signature : counts) {
        for (std::size_t word = 0; word < vocabulary; ++word) {
            // Only present words are weighted, so photosWithWord is at least 1 here; 10 photos
            // with the word in 2 multiply its count by log(1 + 5) ≈ 1.79.
            if (signature[word] > 0) {
                // Smoothed, so that a word every photo has still counts a little.
                signature[word] *= std::log1p(static_cast<float>(counts.size()) /
                                              static_cast<float>(photosWithWord[word]));
            }
        }
        ScaleToUnitLength(signature);
    }
    return counts;
}

float Likeness(const PhotoSignature& first, const PhotoSignature& second) {
    // Signatures of different lengths, such as an empty one from before Learn, count as not alike
    // at all.
    if (first.size() != second.size()) {
        return 0;
    }
    // Since both signatures are non-negative and of length 1, the result lies between 0 and 1.
    return std::inner_product(first.begin(), first.end(), second.begin(), 0.0f);
}

} // namespace stampwright
