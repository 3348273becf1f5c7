/*
 * Turns camera names into picture name stems, one for each camera, in the same order, each
 * different from every stem before it.
 */
#include "evidence_names.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace stampwright::cli {
namespace {

// Far below any file system's limit on a name, with room for the number and "-3.jpg".
constexpr std::size_t kLongestStem = 100;

bool Plain(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || (c == '.' && !first);
}

std::string StemOf(std::string_view name) {
    // Trailing slashes are dropped first, so "cards/A/" gives "A"; a name that is empty or holds
    // only slashes gives "camera".
    const std::size_t end = name.find_last_not_of('/');
    if (end == std::string_view::npos)
        return "camera";
    name = name.substr(0, end + 1);
    const std::size_t slash = name.find_last_of('/');
    std::string stem(name.substr(slash == std::string_view::npos ? 0 : slash + 1));
    // The stem is cut to kLongestStem bytes before its bytes are made plain.
    stem.resize(std::min(stem.size(), kLongestStem));
    for (std::size_t index = 0; index < stem.size(); ++index)
        if (!Plain(stem[index], index == 0))
            stem[index] = '_';
    return stem;
}

} // namespace

std::vector<std::string> EvidenceStems(const std::vector<std::string>& cameraNames) {
    std::vector<std::string> stems;
    for (std::size_t camera = 0; camera < cameraNames.size(); ++camera) {
        std::string stem = StemOf(cameraNames[camera]);
        // The camera's own number is added until the stem is new: "x/A" and "y/A" give "A" and
        // "A_2".
        while (std::find(stems.begin(), stems.end(), stem) != stems.end())
            stem += "_" + std::to_string(camera + 1);
        stems.push_back(std::move(stem));
    }
    return stems;
}

} // namespace stampwright::cli
