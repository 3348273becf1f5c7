#include "hamming_neighbours.h"

#include <algorithm>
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

constexpr int kFar = std::numeric_limits<int>::max();

// Takes the candidates in the order of their numbers: of equally near ones the first stays
// the nearest.
void Consider(NearestTwo& best, std::size_t candidate, int distance) {
    if (distance < best.distance) {
        best = {candidate, distance, best.distance};
    } else if (distance < best.runnerUp) {
        best.runnerUp = distance;
    }
}

// Debian builds for processors without a bit-count instruction; those that have one (nearly
// all) get their own copy of the search, chosen when the program loads.
#if defined(__x86_64__)
#define STAMPWRIGHT_WITH_BIT_COUNT __attribute__((target_clones("popcnt", "default")))
#else
#define STAMPWRIGHT_WITH_BIT_COUNT
#endif

// `best` moved on by the candidates from `first` on.
STAMPWRIGHT_WITH_BIT_COUNT
void SearchOneByOne(const Descriptor& query, const Columns& among, std::size_t first,
                    NearestTwo& best) {
    for (std::size_t candidate = first; candidate < among[0].size(); ++candidate) {
        int distance = 0;
        for (std::size_t word = 0; word < kWords; ++word)
            distance += __builtin_popcountll(query[word] ^ among[word][candidate]);
        Consider(best, candidate, distance);
    }
}

#if defined(__x86_64__)
constexpr int kLanes = 8;

// Eight searches side by side, lane k taking the candidates 8 n + k: each lane's nearest, its
// number, and its runner-up.
struct Lanes {
    int nearest[kLanes];
    int number[kLanes];
    int runnerUp[kLanes];
};

// The nearest two of all lanes: the nearest lane's nearest (of equally near ones, the lowest
// number), and the nearest of every other distance the lanes hold.
NearestTwo Merged(const Lanes& lanes) {
    NearestTwo best{0, kFar, kFar};
    int chosen = -1;
    for (int lane = 0; lane < kLanes; ++lane) {
        const auto number = static_cast<std::size_t>(lanes.number[lane]);
        if (lanes.nearest[lane] < best.distance ||
            (chosen >= 0 && lanes.nearest[lane] == best.distance && number < best.nearest)) {
            best.nearest = number;
            best.distance = lanes.nearest[lane];
            chosen = lane;
        }
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        best.runnerUp = std::min(best.runnerUp, lanes.runnerUp[lane]);
        if (lane != chosen)
            best.runnerUp = std::min(best.runnerUp, lanes.nearest[lane]);
    }
    return best;
}

// Processors with AVX-512's bit count (most servers and many laptops since 2019) weigh eight
// candidates at once, several times as fast.
__attribute__((target("avx512f,avx512vpopcntdq"))) NearestTwo
SearchEightAtOnce(const Descriptor& query, const Columns& among) {
    const std::size_t count = among[0].size();
    __m256i nearest = _mm256_set1_epi32(kFar);
    __m256i runnerUp = nearest;
    __m256i number = _mm256_setzero_si256();
    __m256i numbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::size_t candidate = 0;
    for (; candidate + kLanes <= count; candidate += kLanes) {
        __m512i sum = _mm512_setzero_si512();
        for (std::size_t word = 0; word < kWords; ++word) {
            const __m512i words = _mm512_loadu_si512(among[word].data() + candidate);
            const __m512i differ =
                _mm512_xor_si512(words, _mm512_set1_epi64(static_cast<long long>(query[word])));
            sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(differ));
        }
        const __m256i distance = _mm512_maskz_cvtepi64_epi32(0xFF, sum);
        const __m256i nearer = _mm256_cmpgt_epi32(nearest, distance);
        runnerUp = _mm256_min_epi32(runnerUp, _mm256_blendv_epi8(distance, nearest, nearer));
        nearest = _mm256_blendv_epi8(nearest, distance, nearer);
        number = _mm256_blendv_epi8(number, numbers, nearer);
        numbers = _mm256_add_epi32(numbers, _mm256_set1_epi32(kLanes));
    }
    Lanes lanes;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.nearest), nearest);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.number), number);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.runnerUp), runnerUp);
    NearestTwo best = Merged(lanes);
    SearchOneByOne(query, among, candidate, best);
    return best;
}
#endif

NearestTwo Search(const Descriptor& query, const Columns& among) {
#if defined(__x86_64__)
    static const bool eightAtOnce = __builtin_cpu_supports("avx512vpopcntdq");
    if (eightAtOnce)
        return SearchEightAtOnce(query, among);
#endif
    NearestTwo best{0, kFar, kFar};
    SearchOneByOne(query, among, 0, best);
    return best;
}

} // namespace

std::vector<NearestTwo> NearestTwoOf(std::span<const std::uint8_t> query,
                                     std::span<const std::uint8_t> among) {
    const Columns columns = ColumnsOf(among);
    std::vector<NearestTwo> found(CountOf(query));
    for (std::size_t row = 0; row < found.size(); ++row)
        found[row] = Search(WordsOf(query, row), columns);
    return found;
}

} // namespace stampwright
