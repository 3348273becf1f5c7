#include "clock_matching.h"

#include "camera_loops.h"
#include "clock_votes.h"
#include "jpeg_twins.h"
#include "on_every_core.h"
#include "photo_moments.h"
#include "remembered_sounds.h"
#include "sound_moments.h"
#include "visual_words.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

// Enough for a person to be sure, few enough to look at in seconds.
constexpr std::size_t kEvidenceMoments = 3;

// Sounds of up to 64 MB in all are decoded once for all pairs of cameras: some 270 movies of
// ten minutes, thousands of short ones.
constexpr std::size_t kRememberedSoundBytes = std::size_t{64} << 20;

// Every camera's files in one list, in the cameras' order, with whose each one is.
struct AllFiles {
    std::vector<std::string> paths;
    std::vector<std::size_t> cameras;
    std::vector<TimeValue> times;
};

AllFiles Listed(const std::vector<CameraFiles>& cameras) {
    AllFiles all;
    for (std::size_t camera = 0; camera < cameras.size(); ++camera) {
        for (const TimedFile& file : cameras[camera].files) {
            all.paths.push_back(file.path);
            all.cameras.push_back(camera);
            all.times.push_back(file.time);
        }
    }
    return all;
}

// One picture a file shows, kept in the store: whose file and when.
struct StoredLook {
    std::size_t file = 0;
    TimeValue time = 0;
    TimeValue into = 0;       // for a movie's frame: seconds after the movie's start
    std::size_t features = 0; // its number in the store
};

// Reads every file but the twins of JPEGs, keeping each look's features in the store and a
// sample of each file's for the vocabulary, which then learns. The looks come in the order
// they were read in.
std::vector<StoredLook> ReadIntoStore(const AllFiles& files, const PhotosReader& read,
                                      FeatureStore& store, VisualVocabulary& vocabulary) {
    const std::vector<bool> twins = TwinsOfJpegs(files.paths, files.cameras);
    std::vector<std::string> asked;
    std::vector<std::size_t> numbers; // of the files asked for, among all files
    for (std::size_t number = 0; number < files.paths.size(); ++number) {
        if (!twins[number]) {
            asked.push_back(files.paths[number]);
            numbers.push_back(number);
        }
    }
    std::vector<bool> taken(files.paths.size());
    std::vector<StoredLook> stored;
    read(asked, [&](std::size_t index, FileLooks looks) {
        if (looks.empty() || index >= numbers.size() || taken[numbers[index]])
            return;
        const std::size_t file = numbers[index];
        taken[file] = true;
        // A movie's frames are much alike: one of them is its file's share of the vocabulary.
        vocabulary.Sample(file, looks[looks.size() / 2].features);
        for (const FileLook& look : looks)
            stored.push_back(
                {file, files.times[file] + look.after, look.after, store.Add(look.features)});
    });
    vocabulary.Learn();
    return stored;
}

// The looks' signatures, in the same order, all in one vocabulary; each look's words are
// counted on its own, so on every core.
std::vector<PhotoSignature> Signatures(const std::vector<StoredLook>& stored,
                                       const FeatureStore& store,
                                       const VisualVocabulary& vocabulary) {
    std::vector<PhotoSignature> counts(stored.size());
    OnEveryCore(stored.size(), [&](std::size_t index) {
        counts[index] = vocabulary.WordCounts(store.Load(stored[index].features));
    });
    return SignaturesOfCounts(std::move(counts));
}

// Each camera's looks in the order of their files and, within a movie, of their times,
// whatever order they were read in.
std::vector<std::vector<MomentPhoto>>
PhotosPerCamera(std::size_t cameras, const AllFiles& files, const std::vector<StoredLook>& stored,
                const std::vector<PhotoSignature>& signatures) {
    std::vector<std::size_t> order(stored.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&stored](std::size_t one, std::size_t two) {
        return std::pair(stored[one].file, stored[one].time) <
               std::pair(stored[two].file, stored[two].time);
    });
    std::vector<std::vector<MomentPhoto>> perCamera(cameras);
    for (const std::size_t index : order) {
        const StoredLook& look = stored[index];
        perCamera[files.cameras[look.file]].push_back(
            {look.time, look.features, &signatures[index], files.paths[look.file], look.into});
    }
    return perCamera;
}

// A person confirms an answer by seeing the camera's photo beside the reference camera's: a
// loop's moments pair each of them with a third camera instead, so only the direct pair's
// moments are shown. Votes that name no files (evidence other than photos) have nothing to
// show.
std::vector<MomentFiles> EvidenceOf(const std::vector<ClockVote>& votes) {
    std::vector<MomentFiles> evidence;
    for (ClockVote& vote : StrongestVotes(votes, votes.size())) {
        if (evidence.size() < kEvidenceMoments && !vote.files.reference.path.empty() &&
            !vote.files.other.path.empty()) {
            evidence.push_back(std::move(vote.files));
        }
    }
    return evidence;
}

} // namespace

std::vector<ClockAnswer> MatchClocks(const std::vector<CameraFiles>& cameras,
                                     const PhotosReader& read, const SoundReader& readSound,
                                     const std::vector<CameraTrueTime>& trueTimes) {
    if (cameras.size() < 2) {
        return {}; // no camera to match against the reference: spare reading its photos
    }
    const AllFiles files = Listed(cameras);
    FeatureStore store;
    VisualVocabulary vocabulary(files.paths.size());
    const std::vector<StoredLook> stored = ReadIntoStore(files, read, store, vocabulary);
    const std::vector<PhotoSignature> signatures = Signatures(stored, store, vocabulary);
    const auto perCamera = PhotosPerCamera(cameras.size(), files, stored, signatures);

    const int count = static_cast<int>(cameras.size());
    RememberedSounds sounds(readSound, kRememberedSoundBytes);
    PairAnswers pairs(count);
    std::vector<std::vector<ClockVote>> withReference(cameras.size());
    std::vector<std::string> names;
    for (int first = 0; first < count; ++first) {
        names.push_back(cameras[static_cast<std::size_t>(first)].name);
        for (int second = first + 1; second < count; ++second) {
            const std::size_t one = static_cast<std::size_t>(first);
            const std::size_t two = static_cast<std::size_t>(second);
            std::vector<ClockVote> votes = PhotoMomentVotes(perCamera[one], perCamera[two], store);
            if (first == 0) {
                withReference[two] = votes; // a person can look at photos, not at sounds
            }
            const std::vector<ClockVote> heard =
                SoundMomentVotes(cameras[one].files, cameras[two].files, sounds.Reader());
            votes.insert(votes.end(), heard.begin(), heard.end());
            if (trueTimes.size() == cameras.size())
                AddTrueTimeVotes(votes, trueTimes[one], trueTimes[two]);
            pairs.At(first, second) = AnswerFromVotes(std::move(votes), cameras[one].name);
        }
    }
    std::vector<ClockAnswer> answers = AnswersThroughLoops(pairs, names);
    for (std::size_t camera = 1; camera < cameras.size(); ++camera) {
        answers[camera - 1].evidence = EvidenceOf(withReference[camera]);
    }
    return answers;
}

} // namespace stampwright
