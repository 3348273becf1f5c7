#pragma once

#include "clock_matching.h"
#include "file_fixture.h"

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace stampwright::testing {

// A scene of random textured shapes that no other seed repeats: one moment of a made event.
cv::Mat DrawScene(int seed);

// How one camera sees a scene: which part of it (fractions of the scene), how large, how
// bright, how noisy, how well compressed, and how far its clock is from true time.
struct CameraLook {
    cv::Rect2d crop{0, 0, 1, 1};
    int width = 320;
    double gain = 1;
    double offset = 0;
    double noise = 0;
    int quality = 90;
    TimeValue clockError = 0; // the camera's time minus true time
};

// A moment the camera photographed: the scene's seed and the true time of the shot.
struct Shot {
    int scene;
    TimeValue trueTime;
    // In a room whose walls never change, where only what was moved, a fifth of the view, is
    // the moment's own.
    bool inRoom = false;
};

inline constexpr TimeValue kStart = 1717250400; // 2024-06-01 14:00:00 UTC

// Moments `first` to `last`, two minutes apart, each a scene of its own; `lateBy` seconds
// after the moment itself.
std::vector<Shot> Moments(int first, int last, TimeValue lateBy = 0);

// Six photos of one backdrop that never changes, five minutes apart from `from` on.
std::vector<Shot> Backdrop(TimeValue from);

// The same shots taken in the room.
std::vector<Shot> InRoom(std::vector<Shot> shots);

std::vector<Shot> Joined(std::vector<Shot> first, const std::vector<Shot>& second);

// The reference camera: the whole scene, a little noise, its clock right.
CameraLook Reference();
// Cropped, smaller, brighter, noisier, more compressed, and 2 min 17 s fast.
CameraLook Fast();
// Tighter crop, larger, darker, noisier still, and reset to a date 3 days 4 h 5 s before.
CameraLook Reset();

// The picture the camera takes of a scene, before it is compressed.
cv::Mat CameraView(const cv::Mat& scene, const CameraLook& look, int noiseSeed);

// The JPEG the camera makes of a scene.
std::string Photograph(const cv::Mat& scene, const CameraLook& look, int noiseSeed);

// Writes the camera's photos of `shots` into `folder` and lists them with the camera's times.
CameraFiles MakeCamera(const TempDir& folder, const std::string& name, const CameraLook& look,
                       const std::vector<Shot>& shots);

} // namespace stampwright::testing
