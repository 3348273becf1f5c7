#include "movie_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace stampwright {
namespace {

constexpr std::array<std::string_view, 14> kMovieExtensions = {"mov", "mp4",  "m4v", "3gp", "3g2",
                                                               "mts", "m2ts", "m2t", "ts",  "avi",
                                                               "mkv", "webm", "dv",  "dif"};

std::string LowerExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return extension;
}

} // namespace

bool HasMovieExtension(std::string_view path) {
    const std::string extension = LowerExtension(path);
    return std::find(kMovieExtensions.begin(), kMovieExtensions.end(), extension) !=
           kMovieExtensions.end();
}

} // namespace stampwright
