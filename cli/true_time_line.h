#pragma once

#include "clock_matching.h"
#include "progress_line.h"
#include "reference_true_time.h"
#include "true_time.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace stampwright::cli {

// Each camera's clock against true time, from what its files say through `reader`.
std::vector<CameraTrueTime> ReadTrueTimes(const std::vector<CameraFiles>& cameras,
                                          TrueTimeReader& reader, ProgressLine& progress);

// How far the reference camera is from true time; nothing where no camera's files tell it.
// `trueTimes` and `cameras` are every camera's, `answers` the other cameras' shifts, in order.
std::optional<ReferenceTrueTime> TrueTimeOfEvent(const std::vector<CameraFiles>& cameras,
                                                 const std::vector<CameraTrueTime>& trueTimes,
                                                 const std::vector<ClockAnswer>& answers);

// --match-clocks' last line, where any camera's files tell true time: the --shift that puts
// the reference camera on true local time and what it rests on, or "true time unknown" with
// the reason. `trueTimes` and `cameras` are every camera's, `answers` the other cameras'
// shifts, in order.
void PrintTrueTimeLine(std::FILE* output, const std::vector<CameraFiles>& cameras,
                       const std::vector<CameraTrueTime>& trueTimes,
                       const std::vector<ClockAnswer>& answers);

} // namespace stampwright::cli
