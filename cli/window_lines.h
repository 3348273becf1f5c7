#pragma once

#include "clock_answer.h"
#include "event_cameras.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright::cli {

// What --match-clocks --for-window tells the desktop program, one line each, fields separated
// by tabs and escaped as the undo journal's are (a backslash doubled, a control byte as \xHH),
// since a folder's name may hold any byte:
//   camera NAME FOLDER FILES CAMERA   in camera order; CAMERA is empty for files naming none
//   file PATH                          each of the camera's files, after its camera line
//   answer NUMBER SHIFT MOMENTS SPREAD REASON   for each camera after the reference; SHIFT is
//                                               empty when unknown, REASON then says why
//   evidence NUMBER PATH   with --evidence, each picture of a camera's moments drawn
std::string WindowField(std::string_view text);
void PrintCameraLines(std::FILE* output, const std::vector<EventCamera>& cameras);
void PrintAnswerLines(std::FILE* output, const std::vector<ClockAnswer>& answers);

} // namespace stampwright::cli
