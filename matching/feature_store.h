#pragma once

#include "photo_features.h"

#include <cstddef>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace stampwright {

// Photos' features kept out of memory, in an unlinked temporary file that vanishes with the
// store, so that however many photos a run reads, memory holds only the few being compared.
// Where no such file can be made or written, features stay in memory: slower to bound, never
// lost.
class FeatureStore {
public:
    FeatureStore();
    ~FeatureStore();
    FeatureStore(const FeatureStore&) = delete;
    FeatureStore& operator=(const FeatureStore&) = delete;

    // Keeps the features; their number for Load, counting from 0 in the order they came.
    std::size_t Add(const PhotoFeatures& features);
    // The features kept as `number`; none when the file can no longer be read back.
    PhotoFeatures Load(std::size_t number) const;
    std::size_t Count(std::size_t number) const { return m_entries[number].count; }

private:
    struct Entry {
        std::size_t count = 0;
        off_t offset = 0; // where its bytes start in the file
        std::size_t bytes = 0;
        std::optional<PhotoFeatures> held; // the features themselves when the file failed
    };

    int m_file = -1;
    off_t m_end = 0;
    std::vector<Entry> m_entries;
};

} // namespace stampwright
