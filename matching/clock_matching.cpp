#include "clock_matching.h"

#include "camera_loops.h"
#include "clock_votes.h"
#include "photo_moments.h"
#include "visual_words.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

// Enough for a person to be sure, few enough to look at in seconds.
constexpr std::size_t kEvidenceMoments = 3;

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
                                     const PhotoFeatureReader& read) {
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
    PairAnswers pairs(count);
    std::vector<std::vector<ClockVote>> withReference(cameras.size());
    std::vector<std::string> names;
    for (int first = 0; first < count; ++first) {
        names.push_back(cameras[static_cast<std::size_t>(first)].name);
        for (int second = first + 1; second < count; ++second) {
            std::vector<ClockVote> votes =
                PhotoMomentVotes(perCamera[static_cast<std::size_t>(first)],
                                 perCamera[static_cast<std::size_t>(second)]);
            if (first == 0) {
                withReference[static_cast<std::size_t>(second)] = votes;
            }
            pairs.At(first, second) =
                AnswerFromVotes(std::move(votes), cameras[static_cast<std::size_t>(first)].name);
        }
    }
    std::vector<ClockAnswer> answers = AnswersThroughLoops(pairs, names);
    for (std::size_t camera = 1; camera < cameras.size(); ++camera) {
        answers[camera - 1].evidence = EvidenceOf(withReference[camera]);
    }
    return answers;
}

} // namespace stampwright
