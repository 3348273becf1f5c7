/*
 * Builds synthetic camera files for the matching tests. A seeded random generator draws a
 * repeatable scene of coloured shapes and numbers. A camera look then crops, scales, brightens and
 * adds noise to the scene, and the result is saved as a JPEG. Shot lists give each picture its
 * scene seed and true time. MakeCamera writes one file per shot and records the time that camera's
 * clock would show.
 */
#include "made_event.h"

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace stampwright::testing {
namespace {

// Every scene is 640 by 480; the crop fractions of a CameraLook are taken against this size.
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;
// Scene seeds kept away from the moment numbers: one gives a backdrop scene shared by shots, the
// other the walls every room shot shares.
constexpr int kBackdrop = 999;
constexpr int kRoomWalls = 998;

cv::Scalar RandomColour(cv::RNG& rng) {
    return {rng.uniform(0.0, 255.0), rng.uniform(0.0, 255.0), rng.uniform(0.0, 255.0)};
}

cv::Point RandomPoint(cv::RNG& rng) {
    return {rng.uniform(0, kSceneWidth), rng.uniform(0, kSceneHeight)};
}

void DrawShape(cv::Mat& scene, cv::RNG& rng) {
    // cv::RNG::uniform on ints excludes the upper bound, so this picks 0 to 3 and case 3 falls to
    // the text branch.
    switch (rng.uniform(0, 4)) {
    case 0: {
        const cv::Point corner = RandomPoint(rng);
        const cv::Point size(rng.uniform(10, 120), rng.uniform(10, 120));
        cv::rectangle(scene, corner, corner + size, RandomColour(rng), cv::FILLED);
        break;
    }
    case 1:
        cv::circle(scene, RandomPoint(rng), rng.uniform(5, 60), RandomColour(rng), cv::FILLED);
        break;
    case 2: {
        const cv::Point centre = RandomPoint(rng);
        std::vector<cv::Point> corners;
        for (int corner = rng.uniform(3, 7); corner > 0; --corner) {
            corners.push_back(centre + cv::Point(rng.uniform(-80, 80), rng.uniform(-80, 80)));
        }
        cv::fillPoly(scene, std::vector<std::vector<cv::Point>>{corners}, RandomColour(rng));
        break;
    }
    default:
        cv::putText(scene, std::to_string(rng.uniform(100, 99999)), RandomPoint(rng),
                    cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.5, 2.0), RandomColour(rng),
                    rng.uniform(1, 4));
    }
}

} // namespace

cv::Mat DrawScene(int seed) {
    // The same seed always gives the same scene, so two cameras photographing one moment see the
    // same shapes.
    cv::RNG rng(static_cast<std::uint64_t>(seed) * 7919 + 1);
    cv::Mat scene(kSceneHeight, kSceneWidth, CV_8UC3, RandomColour(rng));
    for (int shape = 0; shape < 120; ++shape) {
        DrawShape(scene, rng);
    }
    return scene;
}

cv::Mat CameraView(const cv::Mat& scene, const CameraLook& look, int noiseSeed) {
    // Fractions become pixels. Fast's crop {0.1, 0.05, 0.85, 0.9} gives x 64, y 24, width 544 and
    // height 432. Scaling to width 300 then uses 300/544 ≈ 0.55 on both axes, so the aspect ratio
    // is kept.
    const cv::Rect crop(static_cast<int>(look.crop.x * scene.cols),
                        static_cast<int>(look.crop.y * scene.rows),
                        static_cast<int>(look.crop.width * scene.cols),
                        static_cast<int>(look.crop.height * scene.rows));
    cv::Mat picture;
    const double scale = static_cast<double>(look.width) / crop.width;
    cv::resize(scene(crop), picture, cv::Size(), scale, scale, cv::INTER_AREA);
    picture.convertTo(picture, CV_8UC3, look.gain, look.offset);
    if (look.noise > 0) {
        // The noise is added in signed 16-bit form so negative values are kept; the conversion
        // back to 8 bits saturates to the range 0 to 255.
        cv::Mat noise(picture.size(), CV_16SC3);
        cv::RNG(static_cast<std::uint64_t>(noiseSeed) + 17)
            .fill(noise, cv::RNG::NORMAL, 0, look.noise);
        cv::Mat noisy;
        picture.convertTo(noisy, CV_16SC3);
        noisy += noise;
        noisy.convertTo(picture, CV_8UC3);
    }
    return picture;
}

std::string Photograph(const cv::Mat& scene, const CameraLook& look, int noiseSeed) {
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", CameraView(scene, look, noiseSeed), jpeg,
                 {cv::IMWRITE_JPEG_QUALITY, look.quality});
    return {jpeg.begin(), jpeg.end()};
}

std::vector<Shot> Moments(int first, int last, TimeValue lateBy) {
    std::vector<Shot> shots;
    for (int moment = first; moment <= last; ++moment) {
        // Moments are 120 s apart on the true clock, and lateBy shifts the whole run.
        shots.push_back({moment, kStart + 120 * moment + lateBy});
    }
    return shots;
}

std::vector<Shot> Backdrop(TimeValue from) {
    std::vector<Shot> shots;
    for (int time = 0; time < 6; ++time) {
        // Six shots of one unchanging scene, 300 s apart from the given start, so they share a
        // scene across different times.
        shots.push_back({kBackdrop, kStart + from + 300 * time});
    }
    return shots;
}

std::vector<Shot> InRoom(std::vector<Shot> shots) {
    for (Shot& shot : shots) {
        shot.inRoom = true;
    }
    return shots;
}

std::vector<Shot> Joined(std::vector<Shot> first, const std::vector<Shot>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

CameraLook Reference() {
    return {.noise = 2};
}

CameraLook Fast() {
    return {.crop = {0.1, 0.05, 0.85, 0.9},
            .width = 300,
            .gain = 1.2,
            .offset = -20,
            .noise = 4,
            .quality = 70,
            .clockError = 137};
}

CameraLook Reset() {
    // The clock runs 3 days, 4 hours and 5 seconds behind: 259200 + 14400 + 5 = 273605 s.
    return {.crop = {0.2, 0.2, 0.75, 0.75},
            .width = 360,
            .gain = 0.8,
            .offset = 30,
            .noise = 6,
            .quality = 60,
            .clockError = -(3 * 86400 + 4 * 3600 + 5)};
}

namespace {

// The room's walls, with the moment's own scene where things were moved: a part that every
// camera's crop sees.
cv::Mat DrawRoom(int seed) {
    cv::Mat room = DrawScene(kRoomWalls);
    // The moved part covers x 160 to 416 and y 240 to 432. This lies inside both Fast's crop (x 64
    // to 608, y 24 to 456) and Reset's crop (x 128 to 608, y 96 to 456).
    const cv::Rect moved(kSceneWidth / 4, kSceneHeight / 2, kSceneWidth * 2 / 5,
                         kSceneHeight * 2 / 5);
    DrawScene(seed)(moved).copyTo(room(moved));
    return room;
}

} // namespace

CameraFiles MakeCamera(const TempDir& folder, const std::string& name, const CameraLook& look,
                       const std::vector<Shot>& shots) {
    CameraFiles camera{name, {}};
    for (std::size_t index = 0; index < shots.size(); ++index) {
        const std::string path = folder / (name + "_" + std::to_string(index) + ".jpg");
        std::ofstream(path, std::ios::binary) << Photograph(
            shots[index].inRoom ? DrawRoom(shots[index].scene) : DrawScene(shots[index].scene),
            look, static_cast<int>(index));
        // Each file's index seeds its noise, so repeated scenes still give different bytes. The
        // stored time is the true time plus this camera's clock error.
        camera.files.push_back({path, shots[index].trueTime + look.clockError});
    }
    return camera;
}

} // namespace stampwright::testing
