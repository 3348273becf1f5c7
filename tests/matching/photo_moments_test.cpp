#include "file_fixture.h"
#include "made_event.h"
#include "photo_moments.h"
#include "photo_signatures.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::Backdrop;
using testing::Fast;
using testing::InRoom;
using testing::Joined;
using testing::MakeCamera;
using testing::Moments;
using testing::PhotoSignatures;
using testing::Reference;
using testing::TempDir;

// Two cameras' photos read and given signatures, as the matching sees them.
class TwoCameras {
public:
    TwoCameras(const CameraFiles& reference, const CameraFiles& other) {
        std::vector<PhotoFeatures> features;
        std::vector<TimeValue> times;
        for (const CameraFiles* camera : {&reference, &other}) {
            for (const TimedFile& file : camera->files) {
                features.push_back(*ReadPhotoFeatures(file.path));
                times.push_back(file.time);
            }
        }
        std::vector<const PhotoFeatures*> all;
        for (const PhotoFeatures& photo : features) {
            all.push_back(&photo);
        }
        m_signatures = PhotoSignatures(all);
        for (std::size_t index = 0; index < features.size(); ++index) {
            auto& photos = index < reference.files.size() ? m_reference : m_other;
            photos.push_back({times[index], m_store.Add(features[index]), &m_signatures[index]});
        }
    }

    std::vector<ClockVote> Votes() const { return PhotoMomentVotes(m_reference, m_other, m_store); }

private:
    FeatureStore m_store;
    std::vector<PhotoSignature> m_signatures;
    std::vector<MomentPhoto> m_reference;
    std::vector<MomentPhoto> m_other;
};

std::vector<double> Shifts(const std::vector<ClockVote>& votes) {
    std::vector<double> shifts;
    for (const ClockVote& vote : votes) {
        shifts.push_back(vote.shift);
    }
    return shifts;
}

// Both cameras photographed one unchanging backdrop every five minutes, at the same pace, so
// that without the check many pairs would agree on a wrong shift. It matches at every time,
// so it is no moment at all.
TEST(PhotoMoments, StaticBackdropGivesNoVote) {
    const TempDir folder;
    const TwoCameras cameras(MakeCamera(folder, "Cam1", Reference(), Backdrop(0)),
                             MakeCamera(folder, "Cam2", Fast(), Backdrop(100)));
    EXPECT_EQ(Shifts(cameras.Votes()), std::vector<double>{});
}

// Beside real moments, the backdrop adds nothing, and a burst of shots of one moment is one
// vote: one per moment, each for the true shift, or for the burst's second shot one second
// later (which of the two wins the closer match differs between OpenCV 4.6 and 4.10).
TEST(PhotoMoments, OneVotePerSharedMoment) {
    const TempDir folder;
    const TwoCameras cameras(
        MakeCamera(folder, "Cam1", Reference(),
                   Joined(Joined(Moments(0, 5), Backdrop(30)), Moments(0, 1, 1))),
        MakeCamera(folder, "Cam2", Fast(), Joined(Backdrop(150), Moments(0, 5))));
    const std::vector<double> shifts = Shifts(cameras.Votes());
    ASSERT_EQ(shifts.size(), 6u);
    const auto onTime = std::count(shifts.begin(), shifts.end(), -137.0);
    const auto late = std::count(shifts.begin(), shifts.end(), -136.0);
    EXPECT_GE(onTime, 4) << "only the two burst moments may vote for their later shot";
    EXPECT_EQ(onTime + late, 6);
}

// In a room whose walls never change, every photo matches the other camera's of any time
// mostly by the walls; what was moved tells the moments apart, and each is found.
TEST(PhotoMoments, ARoomWhoseWallsNeverChangeIsMatchedByWhatWasMoved) {
    const TempDir folder;
    const TwoCameras cameras(MakeCamera(folder, "Cam1", Reference(), InRoom(Moments(0, 5))),
                             MakeCamera(folder, "Cam2", Fast(), InRoom(Moments(0, 5))));
    const std::vector<double> shifts = Shifts(cameras.Votes());
    EXPECT_GE(shifts.size(), 5u);
    EXPECT_EQ(std::count(shifts.begin(), shifts.end(), -137.0), std::ssize(shifts));
}

} // namespace
} // namespace stampwright
