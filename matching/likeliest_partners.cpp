/*
 * Chooses which photos get the costly check. Photos with features and a positive signature
 * likeness are ranked highest first. The list then takes a fixed head of that ranking, a flat
 * tail, and at most one partner distant in time.
 */
#include "likeliest_partners.h"

#include "visual_words.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace stampwright {
namespace {

constexpr std::size_t kLikeliestPartners = 4;
// Partners at least this share as likely as the likeliest are checked too, up to
// kMostPartners.
constexpr float kFlatShare = 0.9f;
constexpr std::size_t kMostPartners = 8;

} // namespace

bool HasFeatures(const MomentPhoto& photo, const FeatureStore& store) {
    return store.Count(photo.features) > 0;
}

std::vector<std::size_t> LikeliestPartners(const MomentPhoto& photo,
                                           const std::vector<MomentPhoto>& among,
                                           const FeatureStore& store) {
    std::vector<std::pair<float, std::size_t>> ranked;
    for (std::size_t index = 0; index < among.size(); ++index) {
        const float likeness = Likeness(*photo.signature, *among[index].signature);
        // A photo without features, or with zero likeness, is never a candidate, so the result may
        // be empty.
        if (HasFeatures(among[index], store) && likeness > 0) {
            ranked.emplace_back(likeness, index);
        }
    }
    // Ties go to the lower index, keeping the order reproducible.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    std::vector<std::size_t> partners;
    for (const auto& [likeness, index] : ranked) {
        // The first four are always taken. Up to eight are taken while likeness stays within 90%
        // of the top; a top of 0.5 admits down to 0.45. After that, the first photo more than
        // kNearSeconds from the likeliest partner's time becomes one last partner, so at most nine
        // are returned.
        if (partners.size() < kLikeliestPartners ||
            (partners.size() < kMostPartners && likeness >= kFlatShare * ranked.front().first)) {
            partners.push_back(index);
        } else if (std::llabs(among[index].time - among[partners.front()].time) > kNearSeconds) {
            partners.push_back(index);
            break;
        }
    }
    return partners;
}

} // namespace stampwright
