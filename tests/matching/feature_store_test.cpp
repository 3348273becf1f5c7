#include "feature_store.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

PhotoFeatures MadeFeatures(std::size_t count, std::uint8_t seed) {
    PhotoFeatures features;
    for (std::size_t index = 0; index < count; ++index) {
        features.points.push_back({static_cast<float>(index), static_cast<float>(seed)});
        for (std::size_t byte = 0; byte < PhotoFeatures::kDescriptorBytes; ++byte) {
            features.descriptors.push_back(static_cast<std::uint8_t>(seed + index * 7 + byte));
        }
    }
    return features;
}

// Sets an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void ExpectKeptWhole() {
    const std::vector<PhotoFeatures> photos = {MadeFeatures(3, 1), MadeFeatures(0, 2),
                                               MadeFeatures(500, 3), MadeFeatures(1, 4)};
    FeatureStore store;
    std::vector<std::size_t> numbers;
    for (const PhotoFeatures& photo : photos) {
        numbers.push_back(store.Add(photo));
    }
    // Read back out of order and twice: each number always gives its own features.
    for (const std::size_t index : {2u, 0u, 3u, 1u, 2u}) {
        EXPECT_EQ(store.Load(numbers[index]), photos[index]) << index;
        EXPECT_EQ(store.Count(numbers[index]), photos[index].Count()) << index;
    }
}

TEST(FeatureStore, GivesBackEachPhotosFeatures) {
    ExpectKeptWhole();
}

// Without a temporary folder to write to, the features stay in memory rather than being lost.
TEST(FeatureStore, KeepsFeaturesWithoutATemporaryFolder) {
    const ScopedVariable noFolder("TMPDIR", "/nonexistent/stampwright-test");
    ExpectKeptWhole();
}

} // namespace
} // namespace stampwright
