#include "clock_matching.h"

#include "camera_loops.h"
#include "clock_votes.h"
#include "photo_moments.h"
#include "remembered_sounds.h"
#include "sound_moments.h"
#include "visual_words.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

// Enough for a person to be sure, few enough to look at in seconds.
constexpr std::size_t kEvidenceMoments = 3;

// Sounds of up to 64 MB in all are decoded once for all pairs of cameras: some 270 movies of
// ten minutes, thousands of short ones.
constexpr std::size_t kRememberedSoundBytes = std::size_t{64} << 20;

struct ReadPhoto {
    std::size_t camera = 0;
    TimeValue time = 0;
    PhotoFeatures features;
    std::string_view path;
};

std::vector<ReadPhoto> ReadPhotos(const std::vector<CameraFiles>& cameras,
                                  const PhotoFeatureReader& read) {
    std::vector<ReadPhoto> photos;
    for (std::size_t camera = 0; camera < cameras.size(); ++camera) {
        for (const TimedFile& file : cameras[camera].files) {
            if (std::optional<PhotoFeatures> features = read(file.path)) {
                photos.push_back({camera, file.time, std::move(*features), file.path});
            }
        }
    }
    return photos;
}

// Each camera's photos with their signatures, learnt over all cameras at once so that every
// signature speaks the same vocabulary.
std::vector<std::vector<MomentPhoto>>
PhotosPerCamera(std::size_t cameras, const std::vector<ReadPhoto>& photos,
                const std::vector<PhotoSignature>& signatures) {
    std::vector<std::vector<MomentPhoto>> perCamera(cameras);
    for (std::size_t index = 0; index < photos.size(); ++index) {
        perCamera[photos[index].camera].push_back(
            {photos[index].time, &photos[index].features, &signatures[index], photos[index].path});
    }
    return perCamera;
}

// A person confirms an answer by seeing the camera's photo beside the reference camera's: a
// loop's moments pair each of them with a third camera instead, so only the direct pair's
// moments are shown.
std::vector<MomentFiles> EvidenceOf(const std::vector<ClockVote>& votes) {
    std::vector<MomentFiles> evidence;
    for (ClockVote& vote : StrongestVotes(votes, kEvidenceMoments)) {
        evidence.push_back(std::move(vote.files));
    }
    return evidence;
}

} // namespace

std::vector<ClockAnswer> MatchClocks(const std::vector<CameraFiles>& cameras,
                                     const PhotoFeatureReader& read, const SoundReader& readSound,
                                     const std::vector<CameraTrueTime>& trueTimes) {
    if (cameras.size() < 2) {
        return {}; // no camera to match against the reference: spare reading its photos
    }
    const std::vector<ReadPhoto> photos = ReadPhotos(cameras, read);
    std::vector<const PhotoFeatures*> features;
    for (const ReadPhoto& photo : photos) {
        features.push_back(&photo.features);
    }
    const std::vector<PhotoSignature> signatures = PhotoSignatures(features);
    const auto perCamera = PhotosPerCamera(cameras.size(), photos, signatures);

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
            std::vector<ClockVote> votes = PhotoMomentVotes(perCamera[one], perCamera[two]);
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
