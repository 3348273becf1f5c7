#include "photo_moments.h"

#include "geometric_match.h"
#include "on_every_core.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// Each photo's likeliest partners are checked, and the likeliest one taken far in time from
// the first of them, so that a backdrop's matches at other times are seen.
constexpr std::size_t kLikeliestPartners = 4;
constexpr TimeValue kNearSeconds = 30;
constexpr int kClearMargin = 2;
// A match at least this share of a pair's strength is as good as the pair's own.
constexpr double kAsGoodShare = 0.5;

using PhotoPair = std::pair<std::size_t, std::size_t>; // (reference, other)

bool Usable(const MomentPhoto& photo, const FeatureStore& store) {
    return store.Count(photo.features) > 0;
}

// The photos of `among` worth checking against `photo`, by likeness.
std::vector<std::size_t> LikeliestPartners(const MomentPhoto& photo,
                                           const std::vector<MomentPhoto>& among,
                                           const FeatureStore& store) {
    std::vector<std::pair<float, std::size_t>> ranked;
    for (std::size_t index = 0; index < among.size(); ++index) {
        const float likeness = Likeness(*photo.signature, *among[index].signature);
        if (Usable(among[index], store) && likeness > 0) {
            ranked.emplace_back(likeness, index);
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    std::vector<std::size_t> partners;
    for (const auto& [likeness, index] : ranked) {
        if (partners.size() < kLikeliestPartners) {
            partners.push_back(index);
        } else if (std::llabs(among[index].time - among[partners.front()].time) > kNearSeconds) {
            partners.push_back(index);
            break;
        }
    }
    return partners;
}

std::set<PhotoPair> CandidatePairs(const std::vector<MomentPhoto>& reference,
                                   const std::vector<MomentPhoto>& other,
                                   const FeatureStore& store) {
    std::set<PhotoPair> pairs;
    for (std::size_t index = 0; index < other.size(); ++index) {
        if (Usable(other[index], store)) {
            for (std::size_t partner : LikeliestPartners(other[index], reference, store)) {
                pairs.emplace(partner, index);
            }
        }
    }
    for (std::size_t index = 0; index < reference.size(); ++index) {
        if (Usable(reference[index], store)) {
            for (std::size_t partner : LikeliestPartners(reference[index], other, store)) {
                pairs.emplace(index, partner);
            }
        }
    }
    return pairs;
}

// The geometrically checked pairs, also listed per photo of either camera.
struct CheckedPairs {
    std::vector<std::pair<PhotoPair, int>> strengths;
    std::map<std::size_t, std::vector<std::pair<std::size_t, int>>> ofReference;
    std::map<std::size_t, std::vector<std::pair<std::size_t, int>>> ofOther;
};

// The geometric checks are most of the matching's work, and independent: they run on every
// core, each strength kept at its pair's place, so the outcome never depends on which thread
// finished first.
CheckedPairs CheckPairs(const std::vector<MomentPhoto>& reference,
                        const std::vector<MomentPhoto>& other, const FeatureStore& store) {
    const std::set<PhotoPair> candidates = CandidatePairs(reference, other, store);
    const std::vector<PhotoPair> pairs(candidates.begin(), candidates.end());
    std::vector<int> strengths(pairs.size(), 0);
    OnEveryCore(pairs.size(), [&](std::size_t index) {
        strengths[index] = GeometricMatches(store.Load(reference[pairs[index].first].features),
                                            store.Load(other[pairs[index].second].features));
    });
    CheckedPairs checked;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const auto& [first, second] = pairs[index];
        if (strengths[index] > 0) {
            checked.strengths.push_back({pairs[index], strengths[index]});
            checked.ofReference[first].emplace_back(second, strengths[index]);
            checked.ofOther[second].emplace_back(first, strengths[index]);
        }
    }
    return checked;
}

// The strongest match of one of the pair's photos to the other camera's photos taken more
// than kNearSeconds from its partner.
int StrongestFarMatch(const std::vector<std::pair<std::size_t, int>>& matches,
                      const std::vector<MomentPhoto>& photos, std::size_t partner) {
    int strongest = 0;
    for (const auto& [index, strength] : matches) {
        if (std::llabs(photos[index].time - photos[partner].time) > kNearSeconds) {
            strongest = std::max(strongest, strength);
        }
    }
    return strongest;
}

// How many photos taken near its partner a photo matches as well as it matches the partner,
// the partner included.
int AsGoodNearPartner(const std::vector<std::pair<std::size_t, int>>& matches,
                      const std::vector<MomentPhoto>& photos, std::size_t partner, int strength) {
    int count = 0;
    for (const auto& [index, other] : matches) {
        if (std::llabs(photos[index].time - photos[partner].time) <= kNearSeconds &&
            other >= kAsGoodShare * strength) {
            ++count;
        }
    }
    return count;
}

// Keeps each photo's strongest pair only, and only where it is its partner's strongest too.
std::vector<std::pair<PhotoPair, int>>
MutualBest(const std::vector<std::pair<PhotoPair, int>>& pairs) {
    std::map<std::size_t, int> bestOfReference;
    std::map<std::size_t, int> bestOfOther;
    for (const auto& [pair, strength] : pairs) {
        bestOfReference[pair.first] = std::max(bestOfReference[pair.first], strength);
        bestOfOther[pair.second] = std::max(bestOfOther[pair.second], strength);
    }
    std::vector<std::pair<PhotoPair, int>> kept;
    std::set<std::size_t> takenReference;
    std::set<std::size_t> takenOther;
    for (const auto& [pair, strength] : pairs) {
        // Of equally strong pairs, the first one takes both photos.
        if (strength == bestOfReference[pair.first] && strength == bestOfOther[pair.second] &&
            !takenReference.contains(pair.first) && !takenOther.contains(pair.second)) {
            takenReference.insert(pair.first);
            takenOther.insert(pair.second);
            kept.push_back({pair, strength});
        }
    }
    return kept;
}

} // namespace

std::vector<ClockVote> PhotoMomentVotes(const std::vector<MomentPhoto>& reference,
                                        const std::vector<MomentPhoto>& other,
                                        const FeatureStore& store) {
    const CheckedPairs checked = CheckPairs(reference, other, store);
    std::vector<std::pair<PhotoPair, int>> specific;
    for (const auto& [pair, strength] : checked.strengths) {
        const int far =
            std::max(StrongestFarMatch(checked.ofReference.at(pair.first), other, pair.second),
                     StrongestFarMatch(checked.ofOther.at(pair.second), reference, pair.first));
        if (strength > kClearMargin * far) {
            specific.push_back({pair, strength});
        }
    }
    std::vector<ClockVote> votes;
    for (const auto& [pair, strength] : MutualBest(specific)) {
        const MomentPhoto& ours = reference[pair.first];
        const MomentPhoto& theirs = other[pair.second];
        // A slow scene or a burst: the moment could be any of the seconds around, and the
        // vote counts as one of that many.
        const int alike = std::max(
            AsGoodNearPartner(checked.ofReference.at(pair.first), other, pair.second, strength),
            AsGoodNearPartner(checked.ofOther.at(pair.second), reference, pair.first, strength));
        votes.push_back({static_cast<double>(ours.time - theirs.time),
                         static_cast<double>(strength) / std::max(alike, 1),
                         {{std::string(ours.path), ours.time, ours.into},
                          {std::string(theirs.path), theirs.time, theirs.into}},
                         alike <= 1});
    }
    return votes;
}

} // namespace stampwright
