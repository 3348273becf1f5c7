/*
 * These tests check that the cheap signatures from PhotoSignatures put the same scene from the
 * other camera highest. Each scene is drawn and photographed through both the Reference and the
 * Fast camera, reduced to features, and then to signatures computed together over all photos.
 * Likeness is compared from each reference photo to every other-camera photo. The tests also check
 * that the signatures repeat exactly and that photos without features score zero against anything.
 */
#include "made_event.h"
#include "photo_signatures.h"
#include "visual_words.h"

#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::DrawScene;
using testing::Fast;
using testing::Photograph;
using testing::PhotoSignatures;
using testing::Reference;

// The cheap search must put each moment's own photo from the other camera first, or the
// geometric check never sees the pair.
TEST(VisualWords, SameSceneThroughAnotherCameraIsMostAlike) {
    constexpr int kScenes = 8;
    std::vector<PhotoFeatures> features;
    for (int scene = 0; scene < kScenes; ++scene) {
        // The two photos of a scene are pushed in pairs, so index 2 * scene is the Reference photo
        // and 2 * scene + 1 is the Fast one.
        features.push_back(*FeaturesOfPicture(Photograph(DrawScene(scene), Reference(), scene)));
        features.push_back(*FeaturesOfPicture(Photograph(DrawScene(scene), Fast(), scene)));
    }
    // Pointers are taken only once features is complete, because a later push_back could
    // reallocate and leave earlier pointers dangling.
    std::vector<const PhotoFeatures*> all;
    for (const PhotoFeatures& photo : features) {
        all.push_back(&photo);
    }
    const std::vector<PhotoSignature> signatures = PhotoSignatures(all);
    ASSERT_EQ(signatures.size(), all.size());
    for (int scene = 0; scene < kScenes; ++scene) {
        const PhotoSignature& reference = signatures[2 * scene];
        int mostAlike = -1;
        // Because best starts at 0, a likeness of zero or less never wins, and mostAlike stays -1
        // and fails the check.
        float best = 0;
        for (int other = 0; other < kScenes; ++other) {
            const float likeness = Likeness(reference, signatures[2 * other + 1]);
            if (likeness > best) {
                best = likeness;
                mostAlike = other;
            }
        }
        EXPECT_EQ(mostAlike, scene);
    }
    // Running the same photos again must give equal signatures, so the vocabulary is built
    // deterministically.
    EXPECT_EQ(PhotoSignatures(all), signatures);
}

// Photos without features (a blank wall) still get a signature, alike to nothing.
TEST(VisualWords, PhotosWithoutFeaturesAreAlikeToNothing) {
    const PhotoFeatures blank;
    const PhotoFeatures scene = *FeaturesOfPicture(Photograph(DrawScene(1), Reference(), 0));
    const std::vector<PhotoSignature> signatures = PhotoSignatures({&blank, &scene});
    ASSERT_EQ(signatures.size(), 2u);
    EXPECT_EQ(Likeness(signatures[0], signatures[1]), 0.0f);
    // Two blank photos also score 0: having no features in common is no likeness.
    const std::vector<PhotoSignature> blanks = PhotoSignatures({&blank, &blank});
    ASSERT_EQ(blanks.size(), 2u);
    EXPECT_EQ(Likeness(blanks[0], blanks[1]), 0.0f);
}

} // namespace
} // namespace stampwright
