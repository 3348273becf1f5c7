#include "made_film.h"

#include "made_sound.h"

#include <opencv2/imgproc.hpp>

namespace stampwright::testing {
namespace {

// A filming camera's movie of a moment: the moment in the middle, scenes of its own around it,
// as a scene that changes as it is filmed.
constexpr int kFilmSeconds = 6;
constexpr int kFilmedMoment = 3;
constexpr int kPassingScenes = 100000;

} // namespace

CameraFiles MakeFilmingCamera(const TempDir& folder, const std::string& name,
                              const CameraLook& look, const std::vector<Shot>& shots) {
    CameraFiles camera{name, {}};
    for (std::size_t index = 0; index < shots.size(); ++index) {
        std::vector<std::string> pictures;
        cv::Size size;
        for (int second = 0; second < kFilmSeconds; ++second) {
            const int scene = second == kFilmedMoment
                                  ? shots[index].scene
                                  : kPassingScenes + static_cast<int>(index) * 10 + second;
            cv::Mat rgb;
            cv::cvtColor(CameraView(DrawScene(scene), look, second), rgb, cv::COLOR_BGR2RGB);
            size = rgb.size();
            pictures.emplace_back(rgb.datastart, rgb.dataend);
        }
        const std::string path = folder / (name + "_" + std::to_string(index) + ".mov");
        const TimeValue start = shots[index].trueTime + look.clockError - kFilmedMoment;
        WriteFilm(path, pictures, size.width, size.height, start);
        camera.files.push_back({path, start});
    }
    return camera;
}

} // namespace stampwright::testing
