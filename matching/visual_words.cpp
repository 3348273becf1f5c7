#include "visual_words.h"

#include "descriptor_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace stampwright {
namespace {

constexpr int kLargestVocabulary = 256;
constexpr int kSamplesPerWord = 8;
constexpr std::size_t kMostSamples = 40000;
constexpr int kLearningRounds = 6;
constexpr std::size_t kDescriptorBits = PhotoFeatures::kDescriptorBytes * 8;

// Every photo's descriptors taken at an even stride, at most kMostSamples in all.
cv::Mat Samples(const std::vector<const PhotoFeatures*>& photos) {
    std::size_t total = 0;
    for (const PhotoFeatures* photo : photos) {
        total += photo->Count();
    }
    const std::size_t stride = std::max<std::size_t>(1, (total + kMostSamples - 1) / kMostSamples);
    cv::Mat samples(0, PhotoFeatures::kDescriptorBytes, CV_8U);
    std::size_t index = 0;
    for (const PhotoFeatures* photo : photos) {
        const cv::Mat descriptors = DescriptorMatrix(*photo);
        for (int row = 0; row < descriptors.rows; ++row, ++index) {
            if (index % stride == 0) {
                samples.push_back(descriptors.row(row));
            }
        }
    }
    return samples;
}

std::vector<int> NearestWords(const cv::Mat& descriptors, const cv::Mat& words) {
    std::vector<cv::DMatch> matches;
    cv::BFMatcher(cv::NORM_HAMMING).match(descriptors, words, matches);
    std::vector<int> nearest(static_cast<std::size_t>(descriptors.rows), 0);
    for (const cv::DMatch& match : matches) {
        nearest[static_cast<std::size_t>(match.queryIdx)] = match.trainIdx;
    }
    return nearest;
}

// Moves each word to the bitwise majority of the samples nearest to it; a word that no
// sample is nearest to stays where it is.
void MoveToMajorities(const cv::Mat& samples, const std::vector<int>& nearest, cv::Mat& words) {
    const auto count = static_cast<std::size_t>(words.rows);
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
            if (2 * ones[word][bit] > members[word]) {
                bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | (1 << (bit % 8)));
            }
        }
    }
}

// k-majority, the k-means of binary descriptors, started from samples at an even stride.
cv::Mat LearnWords(const cv::Mat& samples) {
    const int count = std::clamp(samples.rows / kSamplesPerWord, 1, kLargestVocabulary);
    cv::Mat words(0, PhotoFeatures::kDescriptorBytes, CV_8U);
    for (int word = 0; word < count; ++word) {
        words.push_back(samples.row(word * (samples.rows / count)));
    }
    for (int round = 0; round < kLearningRounds; ++round) {
        MoveToMajorities(samples, NearestWords(samples, words), words);
    }
    return words;
}

void ScaleToUnitLength(PhotoSignature& signature) {
    const float length =
        std::sqrt(std::inner_product(signature.begin(), signature.end(), signature.begin(), 0.0f));
    if (length > 0) {
        for (float& value : signature) {
            value /= length;
        }
    }
}

} // namespace

std::vector<PhotoSignature> PhotoSignatures(const std::vector<const PhotoFeatures*>& photos) {
    const cv::Mat samples = Samples(photos);
    if (samples.empty()) {
        return std::vector<PhotoSignature>(photos.size());
    }
    const cv::Mat words = LearnWords(samples);
    const auto vocabulary = static_cast<std::size_t>(words.rows);
    std::vector<PhotoSignature> signatures;
    std::vector<int> photosWithWord(vocabulary, 0);
    for (const PhotoFeatures* photo : photos) {
        PhotoSignature counts(vocabulary, 0.0f);
        if (photo->Count() > 0) {
            for (int word : NearestWords(DescriptorMatrix(*photo), words)) {
                counts[static_cast<std::size_t>(word)] += 1;
            }
        }
        for (std::size_t word = 0; word < vocabulary; ++word) {
            photosWithWord[word] += counts[word] > 0 ? 1 : 0;
        }
        signatures.push_back(std::move(counts));
    }
    for (PhotoSignature& signature : signatures) {
        for (std::size_t word = 0; word < vocabulary; ++word) {
            if (signature[word] > 0) {
                // Smoothed, so that a word every photo has still counts a little.
                signature[word] *= std::log1p(static_cast<float>(photos.size()) /
                                              static_cast<float>(photosWithWord[word]));
            }
        }
        ScaleToUnitLength(signature);
    }
    return signatures;
}

float Likeness(const PhotoSignature& first, const PhotoSignature& second) {
    if (first.size() != second.size()) {
        return 0;
    }
    return std::inner_product(first.begin(), first.end(), second.begin(), 0.0f);
}

} // namespace stampwright
