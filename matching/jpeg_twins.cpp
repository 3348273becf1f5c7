/*
 * Marks files that duplicate a JPEG of the same shot in two passes. The first pass gathers each
 * JPEG's camera and extensionless path into a set. The second pass tests every other file against
 * that set. The stems are views into `paths`, so `paths` must outlive the set.
 */
#include "jpeg_twins.h"

#include "movie_names.h"
#include "path_parts.h"

#include <set>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

// The path without its extension: what a shot's twins share.
std::string_view Stem(std::string_view path) {
    // Only the extension is cut, so the folder stays in the stem and files in different folders
    // never pair.
    return path.substr(0, path.size() - SplitPath(path).extension.size());
}

} // namespace

std::vector<bool> TwinsOfJpegs(const std::vector<std::string>& paths,
                               const std::vector<std::size_t>& cameras) {
    // The camera is part of the key, so two cameras using the same file names never make twins of
    // each other.
    std::set<std::pair<std::size_t, std::string_view>> jpegShots;
    for (std::size_t number = 0; number < paths.size(); ++number) {
        if (HasJpegExtension(paths[number])) {
            jpegShots.emplace(cameras[number], Stem(paths[number]));
        }
    }
    std::vector<bool> twins(paths.size(), false);
    for (std::size_t number = 0; number < paths.size(); ++number) {
        const std::string_view path = paths[number];
        // A JPEG is never its own twin.
        twins[number] = !HasJpegExtension(path) && !HasMovieExtension(path) &&
                        jpegShots.contains({cameras[number], Stem(path)});
    }
    return twins;
}

} // namespace stampwright
