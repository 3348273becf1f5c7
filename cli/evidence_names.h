#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stampwright::cli {

// The start of each camera's picture names, in the order of `cameraNames`: the last part of
// the camera's name, with every byte but letters, digits, '-' and '_' (and '.' after the
// first) made '_', so that any folder name gives a plain file name that hides nothing and
// climbs nowhere; "camera" for a name with no last part. Two cameras whose names end alike
// get the camera's number added, so that no camera's pictures replace another's.
std::vector<std::string> EvidenceStems(const std::vector<std::string>& cameraNames);

} // namespace stampwright::cli
