/*
 * Tells photo and movie files apart by name alone: the text after the last dot of the last path
 * component, lowered in ASCII only, is searched for in fixed lists of extensions.
 */
#include "movie_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace stampwright {
namespace {

// The count in the type must cover every entry listed, or the initialiser does not compile.
constexpr std::array<std::string_view, 14> kMovieExtensions = {"mov", "mp4",  "m4v", "3gp", "3g2",
                                                               "mts", "m2ts", "m2t", "ts",  "avi",
                                                               "mkv", "webm", "dv",  "dif"};

constexpr std::array<std::string_view, 33> kPhotoExtensions = {
    "jpg", "jpeg", "jpe", "heic", "heif", "hif", "avif", "tif", "tiff", "png", "webp",
    "cr2", "cr3",  "crw", "nef",  "nrw",  "arw", "srf",  "sr2", "orf",  "raf", "rw2",
    "pef", "dng",  "mrw", "x3f",  "srw",  "erf", "kdc",  "dcr", "3fr",  "iiq", "rwl"};

template <std::size_t Size>
bool Holds(const std::array<std::string_view, Size>& extensions, const std::string& extension) {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string LowerExtension(std::string_view path) {
    // A dot before the last slash belongs to a folder, as in "a.b/c", so there is no extension and
    // the empty string returned is in neither list; "file." likewise yields an empty extension.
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
    return Holds(kMovieExtensions, LowerExtension(path));
}

bool HasJpegExtension(std::string_view path) {
    const std::string extension = LowerExtension(path);
    return extension == "jpg" || extension == "jpeg" || extension == "jpe";
}

bool HasPhotoOrMovieExtension(std::string_view path) {
    const std::string extension = LowerExtension(path);
    return Holds(kPhotoExtensions, extension) || Holds(kMovieExtensions, extension);
}

} // namespace stampwright
