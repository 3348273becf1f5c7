// Makes an event with a known truth for the clock-matching benchmark: several cameras photograph
// the frames of a video (each frame is a moment of the event, a few seconds apart), each with its
// own crop, perspective, colour, noise, resolution, JPEG quality and clock error. Two cameras also
// photograph a static backdrop at many times (a trap: it matches at every time), and the last
// camera photographs another video altogether (it shares nothing); with all five, a sixth camera
// only films. Movies are planned, not made: the plan goes to standard output for
// bench/make_match_event.sh to cut with ffmpeg.
//
// Usage: bench_make_match_event FRAMES_DIR OTHER_FRAMES_DIR BACKDROP OUT_DIR CAMERAS PHOTOS
//        MEGAPIXELS SECONDS_PER_FRAME MOVIES SEED [OPTIONS]
// CAMERAS of the table below are used (the last one, elsewhere, only when all five are), each
// with PHOTOS photos and, but for Cam4, MOVIES movies. OPTIONS, joined by commas: "jpeg", every
// camera stores JPEGs; "bursts", one shot of the event in four is followed by a second photo in
// the same second and a third in the next.
// Writes OUT_DIR/<camera>/*.jpg (modification time = the camera's clock, UTC) and
// OUT_DIR/truth.tsv (camera, shift that puts it on the first camera's clock or "unknown").
#include "made_raw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 2026-06-13 14:00:00 UTC, when the event's first frame happened.
constexpr long long kEventStart = 1781359200;

struct Camera {
    const char* name;
    long long clockError; // the camera's time minus true time
    double aspect;        // width / height of its pictures
    double zoom;          // share of the frame's width it frames
    double tilt;          // largest corner shift of the perspective, as a share of the size
    cv::Scalar gain;      // colour balance, BGR
    double gamma;
    double noise; // standard deviation, in 8-bit levels
    int quality;
    bool sharesTheEvent;
    bool shootsTheBackdrop;
    const char* extension = ".jpg"; // how it stores its photos: JPEG, raw (".NEF") or ".heic"
};

const Camera kCameras[] = {
    {"Cam1", 0, 4.0 / 3, 0.85, 0.02, {1.0, 1.0, 1.0}, 1.0, 2, 92, true, true},
    {"Cam2", 137, 3.0 / 2, 0.75, 0.05, {0.9, 1.0, 1.15}, 0.85, 6, 80, true, true, ".NEF"},
    {"Cam3",
     -(3 * 86400 + 4 * 3600 + 5),
     16.0 / 9,
     0.95,
     0.03,
     {1.15, 1.0, 0.9},
     1.2,
     4,
     70,
     true,
     false,
     ".heic"},
    {"Cam4",
     400LL * 86400 + 2 * 3600 + 7,
     4.0 / 3,
     0.65,
     0.06,
     {1.0, 1.1, 1.0},
     1.0,
     8,
     60,
     true,
     false},
    {"Cam5", 3600, 4.0 / 3, 0.85, 0.03, {1.0, 1.0, 1.0}, 1.0, 3, 85, false, false},
};

std::vector<cv::Mat> ReadFrames(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    std::vector<cv::Mat> frames;
    for (const fs::path& name : names)
        frames.push_back(cv::imread(name.string(), cv::IMREAD_COLOR));
    return frames;
}

// Where the camera's picture corners fall in the source: a crop of `zoom` of its width at a
// random place, with each corner moved by up to `tilt` for perspective.
std::vector<cv::Point2f> SourceCorners(const Camera& camera, cv::Size source, cv::RNG& random) {
    const float width = static_cast<float>(source.width * camera.zoom);
    const float height = std::min(static_cast<float>(width / camera.aspect),
                                  static_cast<float>(source.height * 0.95));
    const float left = random.uniform(0.f, source.width - width);
    const float top = random.uniform(0.f, source.height - height);
    std::vector<cv::Point2f> corners = {
        {left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
    for (cv::Point2f& corner : corners) {
        corner.x += random.uniform(-1.f, 1.f) * static_cast<float>(camera.tilt * width);
        corner.y += random.uniform(-1.f, 1.f) * static_cast<float>(camera.tilt * height);
    }
    return corners;
}

cv::Mat Photograph(const cv::Mat& frame, const Camera& camera, double megapixels, cv::RNG& random) {
    cv::Mat noisy;
    frame.convertTo(noisy, CV_32FC3);
    cv::Mat noise(frame.size(), CV_32FC3);
    random.fill(noise, cv::RNG::NORMAL, 0, camera.noise);
    noisy += noise;
    const int height = static_cast<int>(std::sqrt(megapixels * 1e6 / camera.aspect));
    const cv::Size size(static_cast<int>(height * camera.aspect), height);
    const std::vector<cv::Point2f> target = {{0, 0},
                                             {float(size.width), 0},
                                             {float(size.width), float(size.height)},
                                             {0, float(size.height)}};
    cv::Mat picture;
    cv::warpPerspective(
        noisy, picture,
        cv::getPerspectiveTransform(SourceCorners(camera, frame.size(), random), target), size,
        cv::INTER_LINEAR, cv::BORDER_REFLECT);
    picture = picture.mul(cv::Scalar(camera.gain)) / 255.0;
    cv::max(picture, 0, picture);
    cv::pow(picture, camera.gamma, picture);
    picture.convertTo(picture, CV_8UC3, 255);
    return picture;
}

// The JPEG kept as it is, wrapped as the preview of a raw photo, or encoded again as HEIC by
// Debian's heif-enc.
void Store(const fs::path& jpeg, const fs::path& path) {
    if (path.extension() == ".NEF") {
        std::ifstream in(jpeg, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(path, std::ios::binary) << stampwright::testing::RawPhoto(bytes);
    } else if (path.extension() == ".heic") {
        const std::string command = "heif-enc -q 90 -p preset=ultrafast -o '" + path.string() +
                                    "' '" + jpeg.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "bench_make_match_event: %s failed\n", command.c_str());
            std::exit(1);
        }
    } else {
        return;
    }
    fs::remove(jpeg);
}

void Save(const cv::Mat& picture, const fs::path& path, int quality, long long cameraTime) {
    const fs::path jpeg = fs::path(path).replace_extension(".jpg");
    cv::imwrite(jpeg.string(), picture, {cv::IMWRITE_JPEG_QUALITY, quality});
    Store(jpeg, path);
    const timespec times[2] = {{cameraTime, 0}, {cameraTime, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// A camera that only films, with no sound another camera hears: its movies show stretches of
// the event's frames, one a second, so that only their pictures can match it. Planned like
// the other movies: the first frame, the camera's clock at it, the number of frames.
void PlanFilms(std::size_t frames, int secondsPerFrame, int movies, cv::RNG& random,
               std::ofstream& truth) {
    constexpr long long kFilmClockError = -95; // 1 min 35 s slow
    constexpr int kFilmFrames = 20;
    truth << "Film\t" << -kFilmClockError << '\n';
    for (int movie = 0; movie<movies&& static_cast<int>(frames)> kFilmFrames; ++movie) {
        const int first = random.uniform(0, static_cast<int>(frames) - kFilmFrames);
        std::printf("Film\tMOV_%02d.mp4\t%d\t%lld\t%d\tfilm\n", movie + 1, first,
                    kEventStart + static_cast<long long>(first) * secondsPerFrame + kFilmClockError,
                    kFilmFrames);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 11 && argc != 12) {
        std::fprintf(stderr,
                     "usage: %s FRAMES_DIR OTHER_FRAMES_DIR BACKDROP OUT_DIR CAMERAS "
                     "PHOTOS MEGAPIXELS SECONDS_PER_FRAME MOVIES SEED [OPTIONS]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<cv::Mat> frames = ReadFrames(argv[1]);
    const std::vector<cv::Mat> otherFrames = ReadFrames(argv[2]);
    const cv::Mat backdrop = cv::imread(argv[3], cv::IMREAD_COLOR);
    const fs::path out = argv[4];
    const int cameras = std::clamp(std::atoi(argv[5]), 2, static_cast<int>(std::size(kCameras)));
    const int photos = std::atoi(argv[6]);
    const double megapixels = std::atof(argv[7]);
    const int secondsPerFrame = std::atoi(argv[8]);
    const int movies = std::atoi(argv[9]);
    cv::RNG random(static_cast<std::uint64_t>(std::atoll(argv[10])));
    const std::string options = argc == 12 ? argv[11] : "";
    const bool jpegOnly = options.find("jpeg") != std::string::npos;
    const bool bursts = options.find("bursts") != std::string::npos;
    if (frames.empty() || otherFrames.empty() || backdrop.empty() || photos < 1 ||
        secondsPerFrame < 1) {
        std::fprintf(stderr, "bench_make_match_event: nothing to photograph\n");
        return 1;
    }
    // Moments every camera that shares the event may catch: one frame in five, so that they are
    // told apart from the frames around them mostly by time.
    std::vector<int> moments;
    for (int frame = 0; frame < static_cast<int>(frames.size()); frame += 5)
        moments.push_back(frame);
    std::ofstream truth(out / "truth.tsv");
    for (int index = 0; index < cameras; ++index) {
        const Camera& camera = kCameras[index];
        fs::create_directories(out / camera.name);
        truth << camera.name << '\t'
              << (camera.sharesTheEvent ? std::to_string(-camera.clockError) : "unknown") << '\n';
        const int backdropShots = camera.shootsTheBackdrop ? photos / 10 : 0;
        int taken = 0;
        const auto take = [&](const cv::Mat& scene, long long trueTime) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d%s", ++taken,
                          jpegOnly ? ".jpg" : camera.extension);
            Save(Photograph(scene, camera, megapixels, random), out / camera.name / name,
                 camera.quality, trueTime + camera.clockError);
        };
        for (int shot = 0; shot < photos; ++shot) {
            const bool ofBackdrop = shot < backdropShots;
            const std::vector<cv::Mat>& source = camera.sharesTheEvent ? frames : otherFrames;
            // Half the shots of the event catch a shared moment, the rest any frame at all.
            const int frame = camera.sharesTheEvent && random.uniform(0, 2) == 0
                                  ? moments[random.uniform(0, static_cast<int>(moments.size()))]
                                  : random.uniform(0, static_cast<int>(source.size()));
            const long long trueTime =
                kEventStart +
                (ofBackdrop ? random.uniform(0, static_cast<int>(frames.size())) : frame) *
                    secondsPerFrame;
            const cv::Mat& scene = ofBackdrop ? backdrop : source[static_cast<std::size_t>(frame)];
            take(scene, trueTime);
            const std::size_t next = static_cast<std::size_t>(frame) + 1;
            if (bursts && !ofBackdrop && next < source.size() && random.uniform(0, 4) == 0) {
                take(scene, trueTime);
                take(source[next], trueTime + secondsPerFrame);
            }
        }
        // Movies of all but one camera: where the event's sound starts in each (or, for the
        // camera elsewhere, another sound), the camera's clock then, and the sound's level.
        if (camera.name != std::string("Cam4")) {
            for (int movie = 0; movie < movies; ++movie) {
                const int start =
                    random.uniform(0, static_cast<int>(frames.size()) * secondsPerFrame * 9 / 10);
                std::printf("%s\tMOV_%02d.mp4\t%d\t%lld\t%.2f\t%s\n", camera.name, movie + 1, start,
                            kEventStart + start + camera.clockError, random.uniform(0.2, 1.0),
                            camera.sharesTheEvent ? "event" : "other");
            }
        }
    }
    if (cameras == static_cast<int>(std::size(kCameras)))
        PlanFilms(frames.size(), secondsPerFrame, movies, random, truth);
    return 0;
}
