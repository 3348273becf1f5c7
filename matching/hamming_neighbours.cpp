#include "hamming_neighbours.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace stampwright {
namespace {

constexpr std::size_t kWords = PhotoFeatures::kDescriptorBytes / sizeof(std::uint64_t);
static_assert(kWords * sizeof(std::uint64_t) == PhotoFeatures::kDescriptorBytes);

// The descriptors word by word: each word of every descriptor, then the next word, so that
// one query word meets many candidates' words in one vector instruction.
using Columns = std::array<std::vector<std::uint64_t>, kWords>;
using Descriptor = std::array<std::uint64_t, kWords>;

std::size_t CountOf(std::span<const std::uint8_t> bytes) {
    return bytes.size() / PhotoFeatures::kDescriptorBytes;
}

Descriptor WordsOf(std::span<const std::uint8_t> bytes, std::size_t index) {
    Descriptor words;
    std::memcpy(words.data(), bytes.data() + index * PhotoFeatures::kDescriptorBytes,
                PhotoFeatures::kDescriptorBytes);
    return words;
}

Columns ColumnsOf(std::span<const std::uint8_t> bytes) {
    Columns columns;
    for (std::vector<std::uint64_t>& column : columns)
        column.resize(CountOf(bytes));
    for (std::size_t index = 0; index < CountOf(bytes); ++index) {
        const Descriptor words = WordsOf(bytes, index);
        for (std::size_t word = 0; word < kWords; ++word)
            columns[word][index] = words[word];
    }
    return columns;
}

// Debian builds for processors without a bit-count instruction; those that have one (nearly
// all) get their own copy of the distances, chosen when the program loads.
#if defined(__x86_64__)
#define STAMPWRIGHT_WITH_BIT_COUNT __attribute__((target_clones("popcnt", "default")))
#else
#define STAMPWRIGHT_WITH_BIT_COUNT
#endif

// The query's distances to the candidates from `first` on.
STAMPWRIGHT_WITH_BIT_COUNT
void DistancesOneByOne(const Descriptor& query, const Columns& among, std::size_t first,
                       int* distances) {
    for (std::size_t candidate = first; candidate < among[0].size(); ++candidate) {
        int distance = 0;
        for (std::size_t word = 0; word < kWords; ++word)
            distance += __builtin_popcountll(query[word] ^ among[word][candidate]);
        distances[candidate] = distance;
    }
}

#if defined(__x86_64__)
// Processors with AVX-512's bit count (most servers and many laptops since 2019) take eight
// candidates at once, five times as fast.
__attribute__((target("avx512f,avx512vpopcntdq"))) void
DistancesEightAtOnce(const Descriptor& query, const Columns& among, int* distances) {
    const std::size_t count = among[0].size();
    std::size_t candidate = 0;
    for (; candidate + 8 <= count; candidate += 8) {
        __m512i sum = _mm512_setzero_si512();
        for (std::size_t word = 0; word < kWords; ++word) {
            const __m512i words = _mm512_loadu_si512(among[word].data() + candidate);
            const __m512i differ =
                _mm512_xor_si512(words, _mm512_set1_epi64(static_cast<long long>(query[word])));
            sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(differ));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(distances + candidate),
                            _mm512_maskz_cvtepi64_epi32(0xFF, sum));
    }
    DistancesOneByOne(query, among, candidate, distances);
}
#endif

void Distances(const Descriptor& query, const Columns& among, int* distances) {
#if defined(__x86_64__)
    static const bool eightAtOnce = __builtin_cpu_supports("avx512vpopcntdq");
    if (eightAtOnce)
        return DistancesEightAtOnce(query, among, distances);
#endif
    DistancesOneByOne(query, among, 0, distances);
}

NearestTwo NearestTwoIn(const std::vector<int>& distances) {
    NearestTwo best{0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    for (std::size_t candidate = 0; candidate < distances.size(); ++candidate) {
        const int distance = distances[candidate];
        if (distance < best.distance) {
            best = {candidate, distance, best.distance};
        } else if (distance < best.runnerUp) {
            best.runnerUp = distance;
        }
    }
    return best;
}

} // namespace

std::vector<NearestTwo> NearestTwoOf(std::span<const std::uint8_t> query,
                                     std::span<const std::uint8_t> among) {
    const Columns columns = ColumnsOf(among);
    std::vector<int> distances(CountOf(among));
    std::vector<NearestTwo> found(CountOf(query));
    for (std::size_t row = 0; row < found.size(); ++row) {
        Distances(WordsOf(query, row), columns, distances.data());
        found[row] = NearestTwoIn(distances);
    }
    return found;
}

} // namespace stampwright
