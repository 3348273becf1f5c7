#include "likeliest_partners.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright {
namespace {

// Photos whose signatures are as alike to the query's as `likenesses` say, taken at `times`
// seconds; a likeness below zero stands for a photo that gave no features.
class Candidates {
public:
    Candidates(const std::vector<double>& likenesses, const std::vector<TimeValue>& times) {
        m_signatures.reserve(likenesses.size() + 1);
        m_signatures.push_back({1, 0});
        m_query = {0, m_store.Add(OneFeature()), &m_signatures.back()};
        for (std::size_t index = 0; index < likenesses.size(); ++index) {
            const double likeness = std::max(likenesses[index], 0.0);
            m_signatures.push_back({static_cast<float>(likeness),
                                    static_cast<float>(std::sqrt(1 - likeness * likeness))});
            const std::size_t features =
                m_store.Add(likenesses[index] < 0 ? PhotoFeatures{} : OneFeature());
            m_among.push_back({times[index], features, &m_signatures.back()});
        }
    }

    std::vector<std::size_t> Partners() const {
        return LikeliestPartners(m_query, m_among, m_store);
    }

private:
    static PhotoFeatures OneFeature() {
        return {{{1, 1}}, std::vector<std::uint8_t>(PhotoFeatures::kDescriptorBytes, 7)};
    }

    FeatureStore m_store;
    std::vector<PhotoSignature> m_signatures;
    MomentPhoto m_query;
    std::vector<MomentPhoto> m_among;
};

// A few likeliest photos are checked, more where likeness is flat, and the likeliest taken
// far from the first of them; photos without features or any likeness never are.
TEST(LikeliestPartners, ChecksTheLikeliestMoreWhereLikenessIsFlatAndOneFarAway) {
    struct Row {
        const char* what;
        std::vector<double> likenesses;
        std::vector<TimeValue> times;
        std::vector<std::size_t> partners;
    };
    const Row rows[] = {
        {"one photo clearly likeliest: four near and the likeliest far one",
         {0.9, 0.6, 0.5, 0.45, 0.4, 0.35, 0.3},
         {0, 2, 4, 6, 8, 100, 200},
         {0, 1, 2, 3, 5}},
        {"flat likeness: up to eight look-alikes and the likeliest far one",
         {0.90, 0.89, 0.88, 0.87, 0.86, 0.85, 0.84, 0.83, 0.82, 0.5},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 300},
         {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {"the first far photo may already be among the likeliest",
         {0.9, 0.5, 0.4, 0.3, 0.2},
         {0, 100, 2, 3, 4},
         {0, 1, 2, 3}},
        {"no features or no likeness: never a partner", {-1, 0.9, 0, 0.5}, {0, 1, 2, 3}, {1, 3}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Candidates(row.likenesses, row.times).Partners(), row.partners) << row.what;
    }
}

} // namespace
} // namespace stampwright
