#include "hamming_neighbours.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace stampwright {
namespace {

constexpr std::size_t kWords = PhotoFeatures::kDescriptorBytes / sizeof(std::uint64_t);
static_assert(kWords * sizeof(std::uint64_t) == PhotoFeatures::kDescriptorBytes);

// Vector searches read the columns a whole block of this many candidates at a time.
constexpr std::size_t kBlock = 16;

// The descriptors word by word: each word of every descriptor, then the next word, so that
// one query word meets many candidates' words in one vector instruction. Each column runs on
// with zeros to a whole number of blocks.
struct Columns {
    std::array<std::vector<std::uint64_t>, kWords> words;
    std::size_t count = 0;
};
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
    columns.count = CountOf(bytes);
    for (std::vector<std::uint64_t>& column : columns.words)
        column.resize((columns.count + kBlock - 1) / kBlock * kBlock);
    for (std::size_t index = 0; index < columns.count; ++index) {
        const Descriptor words = WordsOf(bytes, index);
        for (std::size_t word = 0; word < kWords; ++word)
            columns.words[word][index] = words[word];
    }
    return columns;
}

constexpr int kFar = std::numeric_limits<int>::max();

// A nearest as one number: its distance above its descriptor's number, so that the smaller of
// two is the nearer and, of equally near ones, the first. All ones where there is none yet.
using LaneKey = std::uint32_t;
constexpr int kNumberBits = 16;
constexpr LaneKey kFarKey = std::numeric_limits<LaneKey>::max();
// Descriptors a key can number; a photo has some thousand.
constexpr std::size_t kMostKeyed = std::size_t{1} << kNumberBits;

LaneKey KeyOf(int distance, std::size_t number) {
    return static_cast<LaneKey>(distance) << kNumberBits | static_cast<LaneKey>(number);
}

// While one query is searched for, the search back: each candidate's nearest query so far as a
// key, one for each place of the columns, and the number of the query.
struct SearchBack {
    LaneKey* keys;
    std::uint32_t query;
};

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

// `best` moved on by the candidates, and the search back where there is one.
STAMPWRIGHT_WITH_BIT_COUNT
void SearchOneByOne(const Descriptor& query, const Columns& among, NearestTwo& best,
                    std::optional<SearchBack> back) {
    for (std::size_t candidate = 0; candidate < among.count; ++candidate) {
        int distance = 0;
        for (std::size_t word = 0; word < kWords; ++word)
            distance += __builtin_popcountll(query[word] ^ among.words[word][candidate]);
        Consider(best, candidate, distance);
        if (back)
            back->keys[candidate] = std::min(back->keys[candidate], KeyOf(distance, back->query));
    }
}

#if defined(__x86_64__)
constexpr int kLanes = kBlock;

// Sixteen searches side by side, lane k taking the candidates 16 n + k: each lane's nearest,
// its number, and its runner-up.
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

void Unpack(LaneKey key, int& distance, int* number) {
    distance = key == kFarKey ? kFar : static_cast<int>(key >> kNumberBits);
    if (number != nullptr)
        *number = key == kFarKey ? 0 : static_cast<int>(key & (kMostKeyed - 1));
}

#define STAMPWRIGHT_SIXTEEN_AT_ONCE __attribute__((target("avx512f,avx512vpopcntdq")))
// The masked forms of some instructions, every lane kept: the plain ones' headers make GCC 12
// warn of an undefined value they never read.
constexpr __mmask16 kEveryLane = 0xFFFF;

// In how many bits word `word` of the eight candidates from `first` on differs from the
// query's, which fills `queryWord`.
STAMPWRIGHT_SIXTEEN_AT_ONCE inline __m512i
WordDistances(__m512i queryWord, const std::uint64_t* words, std::size_t first) {
    return _mm512_popcnt_epi64(_mm512_xor_si512(_mm512_loadu_si512(words + first), queryWord));
}

// The distances of the eight candidates from `first` on, one in each 64-bit lane; written out
// word by word, since a build that does not unroll loops would otherwise reload every column.
STAMPWRIGHT_SIXTEEN_AT_ONCE inline __m512i
EightDistances(const __m512i (&queryWords)[kWords], const std::uint64_t* const (&columns)[kWords],
               std::size_t first) {
    static_assert(kWords == 4);
    return _mm512_add_epi64(_mm512_add_epi64(WordDistances(queryWords[0], columns[0], first),
                                             WordDistances(queryWords[1], columns[1], first)),
                            _mm512_add_epi64(WordDistances(queryWords[2], columns[2], first),
                                             WordDistances(queryWords[3], columns[3], first)));
}

// Processors with AVX-512's bit count (most servers and many laptops since 2019) weigh
// sixteen candidates at once, several times as fast: their distances computed eight by eight,
// then packed side by side into the lanes' keys, which a minimum and a maximum keep.
STAMPWRIGHT_SIXTEEN_AT_ONCE NearestTwo SearchSixteenAtOnce(const Descriptor& query,
                                                           const Columns& among,
                                                           std::optional<SearchBack> back) {
    __m512i queryWords[kWords];
    const std::uint64_t* columns[kWords];
    for (std::size_t word = 0; word < kWords; ++word) {
        queryWords[word] = _mm512_set1_epi64(static_cast<long long>(query[word]));
        columns[word] = among.words[word].data();
    }
    const __m512i lowHalves =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i step = _mm512_set1_epi32(kLanes);
    const __m512i far = _mm512_set1_epi32(-1);
    __m512i numbers = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i queryNumber = _mm512_set1_epi32(back ? static_cast<int>(back->query) : 0);
    __m512i nearest = far;
    __m512i runnerUp = far;
    for (std::size_t candidate = 0; candidate < among.count; candidate += kBlock) {
        const __m512i distances =
            _mm512_permutex2var_epi32(EightDistances(queryWords, columns, candidate), lowHalves,
                                      EightDistances(queryWords, columns, candidate + 8));
        const __m512i shifted = _mm512_maskz_slli_epi32(kEveryLane, distances, kNumberBits);
        if (back) { // the zeros past the last candidate give keys nobody reads
            LaneKey* keys = back->keys + candidate;
            _mm512_storeu_si512(keys,
                                _mm512_maskz_min_epu32(kEveryLane, _mm512_loadu_si512(keys),
                                                       _mm512_or_si512(shifted, queryNumber)));
        }
        __m512i key = _mm512_or_si512(shifted, numbers);
        if (among.count - candidate < kBlock) // the zeros past the last candidate are no candidates
            key = _mm512_mask_mov_epi32(
                far, static_cast<__mmask16>((1u << (among.count - candidate)) - 1), key);
        runnerUp = _mm512_maskz_min_epu32(kEveryLane, runnerUp,
                                          _mm512_maskz_max_epu32(kEveryLane, nearest, key));
        nearest = _mm512_maskz_min_epu32(kEveryLane, nearest, key);
        numbers = _mm512_add_epi32(numbers, step);
    }
    LaneKey nearestKeys[kLanes];
    LaneKey runnerUpKeys[kLanes];
    _mm512_storeu_si512(nearestKeys, nearest);
    _mm512_storeu_si512(runnerUpKeys, runnerUp);
    Lanes lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        Unpack(nearestKeys[lane], lanes.nearest[lane], &lanes.number[lane]);
        Unpack(runnerUpKeys[lane], lanes.runnerUp[lane], nullptr);
    }
    return Merged(lanes);
}
#endif

NearestTwo Search(const Descriptor& query, const Columns& among, std::optional<SearchBack> back) {
#if defined(__x86_64__)
    static const bool sixteenAtOnce = __builtin_cpu_supports("avx512vpopcntdq");
    if (sixteenAtOnce && among.count <= kMostKeyed)
        return SearchSixteenAtOnce(query, among, back);
#endif
    NearestTwo best{0, kFar, kFar};
    SearchOneByOne(query, among, best, back);
    return best;
}

// Each query's nearest two among the columns, and with `back` each candidate's nearest query
// as a key.
std::vector<NearestTwo> SearchEach(std::span<const std::uint8_t> query, const Columns& among,
                                   LaneKey* back) {
    std::vector<NearestTwo> found(CountOf(query));
    for (std::size_t row = 0; row < found.size(); ++row) {
        found[row] = Search(WordsOf(query, row), among,
                            back != nullptr
                                ? std::optional<SearchBack>({back, static_cast<std::uint32_t>(row)})
                                : std::nullopt);
    }
    return found;
}

} // namespace

std::vector<NearestTwo> NearestTwoOf(std::span<const std::uint8_t> query,
                                     std::span<const std::uint8_t> among) {
    return SearchEach(query, ColumnsOf(among), nullptr);
}

NearestBothWays NearestBothWaysOf(std::span<const std::uint8_t> query,
                                  std::span<const std::uint8_t> among) {
    NearestBothWays found;
    if (CountOf(query) > kMostKeyed) { // more queries than a key numbers: search back apart
        found.forward = NearestTwoOf(query, among);
        for (const NearestTwo& nearest : NearestTwoOf(among, query))
            found.back.push_back(nearest.nearest);
        return found;
    }
    const Columns columns = ColumnsOf(among);
    std::vector<LaneKey> back(columns.words[0].size(), kFarKey);
    found.forward = SearchEach(query, columns, back.data());
    for (std::size_t candidate = 0; candidate < columns.count; ++candidate)
        found.back.push_back(back[candidate] == kFarKey ? 0 : back[candidate] & (kMostKeyed - 1));
    return found;
}

} // namespace stampwright
