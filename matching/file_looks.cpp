/*
 * Reads one file's looks, choosing by extension alone. A movie gives the features of up to
 * kMostMovieLooks decoded frames, each timed in whole seconds. Any other file gives its single
 * photo's features through LooksOfPhoto.
 */
#include "file_looks.h"

#include "movie_frames.h"
#include "movie_names.h"

#include <cmath>

namespace stampwright {
namespace {

FileLooks MovieLooks(const std::string& path) {
    FileLooks looks;
    ReadMovieFrames(path, kMostMovieLooks, [&looks](const GreyFrame& frame) {
        // A frame's seconds are rounded to the nearest whole, so 12.6 becomes 13.
        std::optional<PhotoFeatures> features =
            FeaturesOfGrey(frame.width, frame.height, frame.pixels.data());
        // A frame without features (dark, blurred, a test card) could match nothing.
        if (features && features->Count() > 0)
            looks.push_back({static_cast<TimeValue>(std::lround(frame.seconds)), *features});
    });
    return looks;
}

} // namespace

FileLooks ReadFileLooks(const std::string& path) {
    return HasMovieExtension(path) ? MovieLooks(path) : LooksOfPhoto(ReadPhotoFeatures(path));
}

FileLooks ReadFileOrPreviewLooks(const std::string& path, PreviewReader& previews) {
    return HasMovieExtension(path) ? MovieLooks(path)
                                   : LooksOfPhoto(ReadPhotoOrPreviewFeatures(path, previews));
}

} // namespace stampwright
