#include "clock_matching.h"
#include "file_fixture.h"
#include "isolated_features.h"
#include "made_event.h"
#include "made_film.h"
#include "made_formats.h"
#include "made_sound.h"
#include "moment_picture.h"
#include "preview_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using testing::Backdrop;
using testing::Fast;
using testing::Joined;
using testing::kStart;
using testing::MakeCamera;
using testing::MakeEventMovie;
using testing::Moments;
using testing::MovieShot;
using testing::Reference;
using testing::Reset;
using testing::TempDir;

struct Expected {
    std::optional<std::int32_t> shift;
    int moments;
    std::string reason;
};

void ExpectAnswers(const std::vector<ClockAnswer>& answers, const std::vector<Expected>& expected) {
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].shift, expected[i].shift)
            << "camera " << i + 2 << ": " << answers[i].unknownReason;
        EXPECT_EQ(answers[i].unknownReason, expected[i].reason) << "camera " << i + 2;
        if (expected[i].shift) {
            EXPECT_EQ(answers[i].moments, expected[i].moments) << "camera " << i + 2;
            EXPECT_LE(answers[i].Spread(), 1) << "camera " << i + 2;
        }
    }
}

// Three cameras at one event, each with a few scenes of its own; the second shot two moments
// a second later than the others. Each camera's shift puts it on the first camera's clock.
TEST(ClockMatching, MadeEventGivesEachCamerasShift) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Joined(Moments(0, 7), Moments(20, 21))),
        MakeCamera(folder, "Cam2", Fast(),
                   Joined(Joined(Moments(0, 5), Moments(6, 7, 1)), Moments(30, 31))),
        MakeCamera(folder, "Cam3", Reset(), Joined(Moments(2, 7), Moments(40, 41))),
    };
    ExpectAnswers(MatchClocks(cameras), {{-137, 8, ""}, {273605, 6, ""}});
}

// Each answer carries the files of its strongest moments with the reference: the same scene
// in both cameras, whose times differ by the shift. A camera with too few moments for a shift
// still shows those it has; one with none shows none.
TEST(ClockMatching, AnswersCarryTheirStrongestMomentsFiles) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 7)),
        MakeCamera(folder, "Cam2", Fast(), Moments(0, 7)),
        MakeCamera(folder, "Cam3", Reset(), Joined(Moments(2, 3), Moments(60, 63))),
        MakeCamera(folder, "Elsewhere", Reset(), Moments(50, 57)),
    };
    const std::vector<ClockAnswer> answers = MatchClocks(cameras);
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[0].shift) << answers[0].unknownReason;
    ASSERT_EQ(answers[0].evidence.size(), 3u);
    for (const MomentFiles& moment : answers[0].evidence) {
        const std::string shot = moment.reference.path.substr(moment.reference.path.rfind('_'));
        EXPECT_EQ(moment.reference.path, folder / ("Cam1" + shot));
        EXPECT_EQ(moment.other.path, folder / ("Cam2" + shot)); // both cameras shot alike
        EXPECT_EQ(moment.reference.time - moment.other.time, *answers[0].shift);
    }
    EXPECT_FALSE(answers[1].shift);
    ASSERT_EQ(answers[1].evidence.size(), 2u) << answers[1].unknownReason;
    for (const MomentFiles& moment : answers[1].evidence) {
        EXPECT_EQ(moment.other.path.substr(0, (folder / "Cam3").size()), folder / "Cam3");
        EXPECT_EQ(moment.reference.time - moment.other.time, 273605); // 3 days 4 h 5 s
    }
    EXPECT_TRUE(answers[2].evidence.empty());
}

// Writes the movie into `folder` and lists it among the camera's files.
void AddMovie(CameraFiles& camera, const TempDir& folder, const std::string& name,
              const MovieShot& shot) {
    const std::string path = folder / (camera.name + "_" + name);
    MakeEventMovie(path, shot);
    camera.files.push_back({path, shot.start});
}

// The second camera's clock is 2 min 17 s fast. Its movie starts 9.3 s into the reference's
// movie of the same sound; that moment votes beside the photos'.
TEST(ClockMatching, MoviesSoundVotesBesidePhotos) {
    const TempDir folder;
    std::vector<CameraFiles> cameras = {MakeCamera(folder, "Cam1", Reference(), Moments(0, 7)),
                                        MakeCamera(folder, "Cam2", Fast(), Moments(0, 7))};
    const TimeValue shared = kStart + 3600;
    AddMovie(cameras[0], folder, "a.mov", {1, 0, 30, shared, 1});
    AddMovie(cameras[1], folder, "b.mkv", {1, 9.3, 20, shared + 9 + 137, 0.4f});
    ExpectAnswers(MatchClocks(cameras), {{-137, 9, ""}});
}

// Three shared sounds alone tell the shift; movies no sound can be read from, among them
// hostile ones, cost their vote only.
TEST(ClockMatching, MoviesSoundAloneAmongUndecodableMovies) {
    const TempDir folder;
    std::vector<CameraFiles> cameras = {{"Cam1", {}}, {"Cam2", {}}};
    for (int event = 1; event <= 3; ++event) {
        const TimeValue trueStart = kStart + 600 * event;
        const std::string name = std::to_string(event);
        AddMovie(cameras[0], folder, name + ".mov", {event, 0, 25, trueStart, 0.8f});
        AddMovie(cameras[1], folder, name + ".mkv",
                 {event, 2.0 * event, 15, trueStart + 2 * event - 273605, 1.3f});
    }
    AddMovie(cameras[1], folder, "unrelated.mkv", {9, 0, 20, kStart, 1});
    AddMovie(cameras[0], folder, "silent.mov", {1, 0, 0, kStart, 1});
    const std::string whole = testing::ReadFile(cameras[1].files.front().path);
    for (const auto& [name, content] :
         std::vector<std::pair<std::string, std::string>>{{"cut.mkv", whole.substr(0, 3000)},
                                                          {"noise.mov", std::string(9000, 'x')},
                                                          {"empty.mp4", ""}}) {
        testing::WriteFile(folder / name, content, kStart);
        cameras[1].files.push_back({folder / name, kStart});
    }
    ExpectAnswers(MatchClocks(cameras), {{273605, 3, ""}});
}

// Photos decoded several at once come back in no particular order; the answers must not
// depend on it, down to the unrounded peak.
TEST(ClockMatching, AnswersDoNotDependOnTheOrderPhotosAreRead) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Joined(Moments(0, 5), Backdrop(30))),
        MakeCamera(folder, "Cam2", Fast(), Joined(Moments(0, 5), Backdrop(150))),
        MakeCamera(folder, "Cam3", Reset(), Moments(1, 5)),
    };
    const PhotosReader backwards = [](const std::vector<std::string>& paths,
                                      const TakeLooks& take) {
        for (std::size_t number = paths.size(); number-- > 0;) {
            take(number, ReadFileLooks(paths[number]));
        }
    };
    const std::vector<ClockAnswer> inOrder = MatchClocks(cameras);
    ASSERT_EQ(inOrder.size(), 2u);
    ASSERT_TRUE(inOrder[0].shift && inOrder[1].shift);
    for (const PhotosReader& read : {backwards, IsolatedPhotosReader(3)}) {
        const std::vector<ClockAnswer> answers = MatchClocks(cameras, read);
        ASSERT_EQ(answers.size(), inOrder.size());
        for (std::size_t camera = 0; camera < answers.size(); ++camera) {
            EXPECT_EQ(answers[camera].shift, inOrder[camera].shift);
            EXPECT_EQ(answers[camera].exactShift, inOrder[camera].exactShift);
            EXPECT_EQ(answers[camera].width, inOrder[camera].width);
            EXPECT_EQ(answers[camera].moments, inOrder[camera].moments);
        }
    }
}

// A camera that shot some moments in bursts of a scene that did not change for seconds: each
// burst's photos match the reference's photo about equally, whichever of them wins. Those
// votes fit several seconds and must not widen the spread; the single shots tell the shift.
TEST(ClockMatching, BurstsOfAStillSceneDoNotBlurTheShift) {
    const TempDir folder;
    std::vector<testing::Shot> shots = Moments(0, 4);
    for (const testing::Shot& moment : Moments(5, 9)) {
        for (const TimeValue apart : {-3, 0, 3})
            shots.push_back({moment.scene, moment.trueTime + apart});
    }
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 9)),
        MakeCamera(folder, "Cam2", Fast(), shots),
    };
    ExpectAnswers(MatchClocks(cameras), {{-137, 10, ""}});
}

// A camera that shot something else entirely gets no shift, and the others still do.
TEST(ClockMatching, CameraWithNothingInCommonIsUnknown) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 7)),
        MakeCamera(folder, "Elsewhere", Reset(), Moments(50, 57)),
        MakeCamera(folder, "Cam2", Fast(), Moments(0, 7)),
    };
    ExpectAnswers(MatchClocks(cameras),
                  {{std::nullopt, 0, "no moment in common with Cam1"}, {-137, 8, ""}});
}

// A backdrop that both cameras photographed at many times matches at every time and so says
// nothing about the clocks: alone it gives no shift, beside real moments it adds no vote.
TEST(ClockMatching, StaticBackdropIsNoMoment) {
    const TempDir folder;
    const std::vector<CameraFiles> backdropOnly = {
        MakeCamera(folder, "Cam1", Reference(), Backdrop(0)),
        MakeCamera(folder, "Cam2", Fast(), Backdrop(100)),
    };
    const std::vector<ClockAnswer> alone = MatchClocks(backdropOnly);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_FALSE(alone[0].shift) << *alone[0].shift;

    const TempDir other;
    const std::vector<CameraFiles> withMoments = {
        MakeCamera(other, "Cam1", Reference(), Joined(Moments(0, 7), Backdrop(30))),
        MakeCamera(other, "Cam2", Fast(), Joined(Backdrop(150), Moments(0, 7))),
    };
    ExpectAnswers(MatchClocks(withMoments), {{-137, 8, ""}});
}

// Files that are no photos give no vote and stop nothing: the good photos still answer.
TEST(ClockMatching, UndecodableFilesGiveNoVote) {
    const TempDir folder;
    CameraFiles broken = MakeCamera(folder, "Cam2", Fast(), Moments(0, 3));
    const std::string cut = folder / "cut.jpg";
    std::filesystem::copy_file(broken.files[0].path, cut);
    std::filesystem::resize_file(cut, 200);
    std::ofstream(folder / "empty.jpg");
    std::ofstream(folder / "garbage.jpg", std::ios::binary) << std::string(4000, '\x5a');
    for (const std::string name : {"cut.jpg", "empty.jpg", "garbage.jpg", "missing.jpg"}) {
        broken.files.push_back({folder / name, kStart + 50});
    }
    const CameraFiles nothing{"Cam3",
                              {{folder / "empty.jpg", kStart}, {folder / "garbage.jpg", kStart}}};
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 3)), broken, nothing};
    ExpectAnswers(MatchClocks(cameras),
                  {{-137, 4, ""}, {std::nullopt, 0, "no moment in common with Cam1"}});
}

// A camera that shoots raw photos votes through their previews, and a phone that shoots HEIC
// through its photos, each read in the isolated workers: both get their true shifts.
TEST(ClockMatching, RawAndHeicCamerasGetTheirShifts) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Joined(Moments(0, 7), Moments(20, 21))),
        testing::AsRawPhotos(MakeCamera(folder, "Cam2", Fast(), Moments(0, 7)), ".NEF"),
        testing::AsHeic(
            MakeCamera(folder, "Cam3", Reset(), Joined(Moments(2, 7), Moments(40, 41)))),
    };
    EmbeddedPreviewReader previews;
    ExpectAnswers(MatchClocks(cameras, IsolatedPhotosReader(2, &previews)),
                  {{-137, 8, ""}, {273605, 6, ""}});
}

// A camera that only filmed, and whose movies hold no sound another camera heard, is matched
// by sight: each frame counts as a photo at its movie's start plus the frame's time, so the
// moment in the middle of each movie gives the true shift. Read in the isolated workers, as
// the command line reads them, and beside a photographing camera.
TEST(ClockMatching, CameraThatOnlyFilmedIsMatchedByItsFrames) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Joined(Moments(0, 7), Moments(20, 21))),
        testing::MakeFilmingCamera(folder, "Film", Fast(), Moments(0, 5)),
        MakeCamera(folder, "Cam3", Reset(), Joined(Moments(2, 7), Moments(40, 41))),
    };
    const std::vector<ClockAnswer> answers = MatchClocks(cameras, IsolatedPhotosReader(2));
    ExpectAnswers(answers, {{-137, 6, ""}, {273605, 6, ""}});
    // Its evidence is the matched frame, the fourth second of its movie, beside the photo.
    ASSERT_FALSE(answers[0].evidence.empty());
    for (const MomentFiles& moment : answers[0].evidence) {
        EXPECT_EQ(moment.other.into, 3) << moment.other.path;
        EXPECT_EQ(moment.reference.time - moment.other.time, -137) << moment.other.path;
    }
    const MomentPicture picture = DrawMoment(answers[0].evidence.front());
    EXPECT_EQ(picture.error, "");
    EXPECT_FALSE(picture.jpeg.empty());
}

// A camera that saves each shot twice, raw and as a JPEG, has its JPEGs read and not their
// twins: each shot is one moment, read once.
TEST(ClockMatching, RawAndJpegOfOneShotAreReadOnce) {
    const TempDir folder;
    CameraFiles twice = MakeCamera(folder, "Cam2", Fast(), Moments(0, 7));
    const CameraFiles raw = testing::AsRawPhotos(twice, ".NEF");
    twice.files.insert(twice.files.end(), raw.files.begin(), raw.files.end());
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 7)), twice};
    EmbeddedPreviewReader previews;
    std::vector<std::string> asked;
    const auto read = [&](const std::string& path) {
        asked.push_back(path);
        return ReadPhotoOrPreviewFeatures(path, previews);
    };
    ExpectAnswers(MatchClocks(cameras, OneAfterAnother(read)), {{-137, 8, ""}});
    EXPECT_EQ(asked.size(), 16u);
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                             [](const std::string& path) { return path.ends_with(".NEF"); }));
}

// The reader is a seam: whatever it cannot read is simply left out.
TEST(ClockMatching, ReadsEachFileThroughTheGivenReader) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 3)),
        MakeCamera(folder, "Cam2", Fast(), Moments(0, 3)),
    };
    std::vector<std::string> asked;
    const auto none = [&asked](const std::string& path) -> std::optional<PhotoFeatures> {
        asked.push_back(path);
        return std::nullopt;
    };
    ExpectAnswers(MatchClocks(cameras, OneAfterAnother(none)),
                  {{std::nullopt, 0, "no moment in common with Cam1"}});
    EXPECT_EQ(asked.size(), 8u);
}

CameraTrueTime TrueTimeOf(std::vector<double> shifts) {
    CameraTrueTime camera;
    std::vector<ClockVote> votes;
    for (const double shift : shifts)
        votes.push_back({shift, 1});
    camera.answer = AnswerFromVotes(votes, "true time");
    camera.peakShifts = std::move(shifts);
    camera.gpsPhotos = camera.files = static_cast<int>(camera.peakShifts.size());
    return camera;
}

// Cameras that both know their clocks against true time get their shift from that, even with
// no photo in common, and pass it on to others in loops; a camera without it learns nothing.
TEST(ClockMatching, TrueTimeVotesBetweenCamerasThatKnowIt) {
    const TempDir folder;
    const std::vector<CameraFiles> cameras = {
        MakeCamera(folder, "Cam1", Reference(), Moments(0, 3)),
        MakeCamera(folder, "Cam2", Fast(), Moments(4, 7)),
        MakeCamera(folder, "Cam3", Reset(), Moments(0, 3)),
        MakeCamera(folder, "Cam4", Fast(), Moments(8, 9)),
    };
    // Cam1 is 3 s slow, Cam2 134 s fast; Cam3 has no true time but shares Cam1's moments.
    const std::vector<CameraTrueTime> trueTimes = {
        TrueTimeOf({3, 3, 4}), TrueTimeOf({-134, -134, -134}), CameraTrueTime{}, TrueTimeOf({50})};
    ExpectAnswers(
        MatchClocks(cameras, OneAfterAnother(ReadPhotoFeatures), ReadMovieSound, trueTimes),
        {{-137, 6, ""}, {273605, 4, ""}, {std::nullopt, 0, "no moment in common with Cam1"}});
}

// Only cameras after the reference get answers; with none there is nothing to read.
TEST(ClockMatching, NoCameraAfterTheReferenceGivesNoAnswer) {
    const auto unread = [](const std::string& path) -> std::optional<PhotoFeatures> {
        ADD_FAILURE() << path;
        return std::nullopt;
    };
    EXPECT_TRUE(MatchClocks({}, OneAfterAnother(unread)).empty());
    EXPECT_TRUE(MatchClocks({{"Cam1", {{"a.jpg", kStart}}}}, OneAfterAnother(unread)).empty());
}

} // namespace
} // namespace stampwright
