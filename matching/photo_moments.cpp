#include "photo_moments.h"

#include "geometric_match.h"
#include "likeliest_partners.h"
#include "on_every_core.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// A pair whose photos share fewer features than this that are not seen at other times
// shares no moment.
constexpr int kFewestSpecificMatches = 20;
// A match at least this share of a pair's strength is as good as the pair's own.
constexpr double kAsGoodShare = 0.5;

using PhotoPair = std::pair<std::size_t, std::size_t>; // (reference, other)

// Each photo's likeliest partners among the other camera's, found on every core.
std::vector<std::vector<std::size_t>> PartnersOfEach(const std::vector<MomentPhoto>& photos,
                                                     const std::vector<MomentPhoto>& among,
                                                     const FeatureStore& store) {
    std::vector<std::vector<std::size_t>> partners(photos.size());
    OnEveryCore(photos.size(), [&](std::size_t index) {
        if (HasFeatures(photos[index], store))
            partners[index] = LikeliestPartners(photos[index], among, store);
    });
    return partners;
}

std::set<PhotoPair> CandidatePairs(const std::vector<MomentPhoto>& reference,
                                   const std::vector<MomentPhoto>& other,
                                   const FeatureStore& store) {
    std::set<PhotoPair> pairs;
    const auto theirs = PartnersOfEach(other, reference, store);
    for (std::size_t index = 0; index < other.size(); ++index) {
        for (std::size_t partner : theirs[index])
            pairs.emplace(partner, index);
    }
    const auto ours = PartnersOfEach(reference, other, store);
    for (std::size_t index = 0; index < reference.size(); ++index) {
        for (std::size_t partner : ours[index])
            pairs.emplace(index, partner);
    }
    return pairs;
}

enum Camera { kReference = 0, kOther = 1 };

std::size_t PhotoOf(const PhotoPair& pair, Camera camera) {
    return camera == kReference ? pair.first : pair.second;
}

std::uint32_t FeatureOf(const MatchedFeatures& match, Camera camera) {
    return camera == kReference ? match.first : match.second;
}

// A geometrically checked pair: its photos, and their features that match.
struct CheckedPair {
    PhotoPair photos;
    std::vector<MatchedFeatures> matches;
    // How many of the matches are specific to the pair's moment.
    int specific = 0;
};

// The pairs that matched at all, also listed per photo of either camera (by their places).
struct CheckedPairs {
    std::vector<CheckedPair> pairs;
    std::map<std::size_t, std::vector<std::size_t>> of[2]; // by Camera, then photo
};

// Where each reference photo's pairs start among the pairs, which are in the order of their
// reference photos, and where the last ones end.
std::vector<std::size_t> ReferenceRuns(const std::vector<PhotoPair>& pairs) {
    std::vector<std::size_t> starts;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        if (index == 0 || pairs[index].first != pairs[index - 1].first)
            starts.push_back(index);
    }
    starts.push_back(pairs.size());
    return starts;
}

// The geometric checks are most of the matching's work, and independent: they run on every
// core, a reference photo's pairs at a time so that its features are loaded once, each
// outcome kept at its pair's place, so the result never depends on which thread finished
// first.
CheckedPairs CheckPairs(const std::vector<MomentPhoto>& reference,
                        const std::vector<MomentPhoto>& other, const FeatureStore& store) {
    const std::set<PhotoPair> candidates = CandidatePairs(reference, other, store);
    const std::vector<PhotoPair> pairs(candidates.begin(), candidates.end());
    const std::vector<std::size_t> runs = ReferenceRuns(pairs);
    std::vector<std::vector<MatchedFeatures>> matches(pairs.size());
    OnEveryCore(runs.size() - 1, [&](std::size_t run) {
        const PhotoFeatures ours = store.Load(reference[pairs[runs[run]].first].features);
        for (std::size_t index = runs[run]; index < runs[run + 1]; ++index)
            matches[index] =
                GeometricMatches(ours, store.Load(other[pairs[index].second].features));
    });
    CheckedPairs checked;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        if (!matches[index].empty()) {
            for (Camera camera : {kReference, kOther}) {
                checked.of[camera][PhotoOf(pairs[index], camera)].push_back(checked.pairs.size());
            }
            checked.pairs.push_back({pairs[index], std::move(matches[index])});
        }
    }
    return checked;
}

Camera Across(Camera camera) {
    return camera == kReference ? kOther : kReference;
}

// The two cameras' photos.
struct BothCameras {
    const std::vector<MomentPhoto>* photos[2];

    const MomentPhoto& Of(const PhotoPair& pair, Camera camera) const {
        return (*photos[camera])[PhotoOf(pair, camera)];
    }
};

bool FarApart(const MomentPhoto& first, const MomentPhoto& second) {
    return std::llabs(first.time - second.time) > kNearSeconds;
}

// Which features of the pair's photo of `camera` also match photos of the other camera taken
// far from the pair's: what the scene shows at every time (a backdrop), not at this moment.
std::vector<bool> SeenFar(const CheckedPairs& checked, const CheckedPair& pair, Camera camera,
                          const BothCameras& cameras, const FeatureStore& store) {
    const MomentPhoto& partner = cameras.Of(pair.photos, Across(camera));
    std::vector<bool> seen(store.Count(cameras.Of(pair.photos, camera).features));
    for (std::size_t place : checked.of[camera].at(PhotoOf(pair.photos, camera))) {
        const CheckedPair& elsewhere = checked.pairs[place];
        if (FarApart(cameras.Of(elsewhere.photos, Across(camera)), partner)) {
            for (const MatchedFeatures& match : elsewhere.matches) {
                seen[FeatureOf(match, camera)] = true;
            }
        }
    }
    return seen;
}

int SpecificMatches(const CheckedPairs& checked, const CheckedPair& pair,
                    const BothCameras& cameras, const FeatureStore& store) {
    const std::vector<bool> ours = SeenFar(checked, pair, kReference, cameras, store);
    const std::vector<bool> theirs = SeenFar(checked, pair, kOther, cameras, store);
    return static_cast<int>(
        std::count_if(pair.matches.begin(), pair.matches.end(), [&](const MatchedFeatures& match) {
            return !ours[match.first] && !theirs[match.second];
        }));
}

// How many photos of the other camera taken near the pair's partner the pair's photo of
// `camera` matches about as specifically, the partner included.
int AsGoodNearPartner(const CheckedPairs& checked, const CheckedPair& pair, Camera camera,
                      const BothCameras& cameras) {
    const MomentPhoto& partner = cameras.Of(pair.photos, Across(camera));
    int count = 0;
    for (std::size_t place : checked.of[camera].at(PhotoOf(pair.photos, camera))) {
        const CheckedPair& near = checked.pairs[place];
        if (!FarApart(cameras.Of(near.photos, Across(camera)), partner) &&
            near.specific >= kAsGoodShare * pair.specific) {
            ++count;
        }
    }
    return count;
}

// Keeps each photo's most specific pair only, and only where it is its partner's too.
std::vector<const CheckedPair*> MutualBest(const std::vector<const CheckedPair*>& pairs) {
    std::map<std::size_t, int> best[2];
    for (const CheckedPair* pair : pairs) {
        for (Camera camera : {kReference, kOther}) {
            int& most = best[camera][PhotoOf(pair->photos, camera)];
            most = std::max(most, pair->specific);
        }
    }
    std::vector<const CheckedPair*> kept;
    std::set<std::size_t> taken[2];
    for (const CheckedPair* pair : pairs) {
        // Of equally specific pairs, the first one takes both photos.
        const auto [ours, theirs] = pair->photos;
        if (pair->specific == best[kReference][ours] && pair->specific == best[kOther][theirs] &&
            !taken[kReference].contains(ours) && !taken[kOther].contains(theirs)) {
            taken[kReference].insert(ours);
            taken[kOther].insert(theirs);
            kept.push_back(pair);
        }
    }
    return kept;
}

} // namespace

std::vector<ClockVote> PhotoMomentVotes(const std::vector<MomentPhoto>& reference,
                                        const std::vector<MomentPhoto>& other,
                                        const FeatureStore& store) {
    const BothCameras cameras{&reference, &other};
    CheckedPairs checked = CheckPairs(reference, other, store);
    for (CheckedPair& pair : checked.pairs) {
        pair.specific = SpecificMatches(checked, pair, cameras, store);
    }
    std::vector<const CheckedPair*> specific;
    for (const CheckedPair& pair : checked.pairs) {
        if (pair.specific >= kFewestSpecificMatches) {
            specific.push_back(&pair);
        }
    }
    std::vector<ClockVote> votes;
    for (const CheckedPair* pair : MutualBest(specific)) {
        const MomentPhoto& ours = reference[pair->photos.first];
        const MomentPhoto& theirs = other[pair->photos.second];
        // A slow scene or a burst: the moment could be any of the seconds around, and the
        // vote counts as one of that many.
        const int alike = std::max(AsGoodNearPartner(checked, *pair, kReference, cameras),
                                   AsGoodNearPartner(checked, *pair, kOther, cameras));
        votes.push_back({static_cast<double>(ours.time - theirs.time),
                         static_cast<double>(pair->specific) / std::max(alike, 1),
                         {{std::string(ours.path), ours.time, ours.into},
                          {std::string(theirs.path), theirs.time, theirs.into}},
                         alike <= 1});
    }
    return votes;
}

} // namespace stampwright
