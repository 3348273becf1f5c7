/*
 * Builds a visual vocabulary from all the photos, sampling each by its index, learns it, then
 * turns every photo's word counts into signatures returned in input order; Learn must precede
 * WordCounts.
 */
#include "photo_signatures.h"

#include <utility>

namespace stampwright::testing {

std::vector<PhotoSignature> PhotoSignatures(const std::vector<const PhotoFeatures*>& photos) {
    VisualVocabulary vocabulary(photos.size());
    for (std::size_t number = 0; number < photos.size(); ++number) {
        vocabulary.Sample(number, *photos[number]);
    }
    vocabulary.Learn();
    std::vector<PhotoSignature> counts;
    for (const PhotoFeatures* photo : photos) {
        counts.push_back(vocabulary.WordCounts(*photo));
    }
    return SignaturesOfCounts(std::move(counts));
}

} // namespace stampwright::testing
