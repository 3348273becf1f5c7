#include "clock_matching.h"

#include "camera_loops.h"
#include "clock_votes.h"
#include "photo_moments.h"
#include "remembered_sounds.h"
#include "sound_moments.h"
#include "visual_words.h"

#include <cstddef>
#include <utility>

namespace stampwright {
namespace {

// Sounds of up to 64 MB in all are decoded once for all pairs of cameras: some 270 movies of
// ten minutes, thousands of short ones.
constexpr std::size_t kRememberedSoundBytes = std::size_t{64} << 20;

struct ReadPhoto {
    std::size_t camera = 0;
    TimeValue time = 0;
    PhotoFeatures features;
};

std::vector<ReadPhoto> ReadPhotos(const std::vector<CameraFiles>& cameras,
                                  const PhotoFeatureReader& read) {
    std::vector<ReadPhoto> photos;
    for (std::size_t camera = 0; camera < cameras.size(); ++camera) {
        for (const TimedFile& file : cameras[camera].files) {
            if (std::optional<PhotoFeatures> features = read(file.path)) {
                photos.push_back({camera, file.time, std::move(*features)});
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
            {photos[index].time, &photos[index].features, &signatures[index]});
    }
    return perCamera;
}

// The votes of both cameras' photos and of their movies' sounds.
std::vector<ClockVote> PairVotes(const CameraFiles& reference, const CameraFiles& other,
                                 const std::vector<MomentPhoto>& referencePhotos,
                                 const std::vector<MomentPhoto>& otherPhotos,
                                 const SoundReader& readSound) {
    std::vector<ClockVote> votes = PhotoMomentVotes(referencePhotos, otherPhotos);
    const std::vector<ClockVote> heard = SoundMomentVotes(reference.files, other.files, readSound);
    votes.insert(votes.end(), heard.begin(), heard.end());
    return votes;
}

} // namespace

std::vector<ClockAnswer> MatchClocks(const std::vector<CameraFiles>& cameras,
                                     const PhotoFeatureReader& read, const SoundReader& readSound) {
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
    std::vector<std::string> names;
    for (int first = 0; first < count; ++first) {
        names.push_back(cameras[static_cast<std::size_t>(first)].name);
        for (int second = first + 1; second < count; ++second) {
            pairs.At(first, second) = AnswerFromVotes(
                PairVotes(cameras[static_cast<std::size_t>(first)],
                          cameras[static_cast<std::size_t>(second)],
                          perCamera[static_cast<std::size_t>(first)],
                          perCamera[static_cast<std::size_t>(second)], sounds.Reader()),
                cameras[static_cast<std::size_t>(first)].name);
        }
    }
    return AnswersThroughLoops(pairs, names);
}

} // namespace stampwright
