#pragma once

#include "clock_matching.h"
#include "moment_picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace stampwright::cli {

// --evidence: for each camera after the first, its answer's moments as FOLDER/STEM-1.jpg,
// -2.jpg, ..., strongest first, replacing files of those names and touching no other. A
// picture that cannot be made, and a camera with no moment to show, get a line on `errors`.
// Each picture made is named on `windowLines` (when given) as "evidence<TAB>NUMBER<TAB>PATH",
// NUMBER being the camera's place. Raw photos are shown by their previews and every photo
// upright, as far as `readers` tell. False when any picture could not be made.
bool WriteEvidence(const std::string& folder, const std::vector<CameraFiles>& cameras,
                   const std::vector<ClockAnswer>& answers, std::FILE* errors,
                   std::FILE* windowLines = nullptr, const EvidenceReaders& readers = {});

} // namespace stampwright::cli
