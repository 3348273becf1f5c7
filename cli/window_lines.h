#pragma once

#include "clock_answer.h"
#include "event_cameras.h"
#include "reference_true_time.h"

#include <cstdio>
#include <optional>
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
//   truetime SHIFT EVIDENCE REASON   after the answers, where any camera's files tell true
//                                    time: the --shift that puts the reference on it and
//                                    what it rests on, or SHIFT empty and REASON why unknown
//   evidence NUMBER PATH   with --evidence, each picture of a camera's moments drawn
// The desktop program hands back the cameras it shows, in its order, as the camera and file
// lines above on standard input when it finds their time changes ("-" as the only folder).
std::string WindowField(std::string_view text);
void PrintCameraLines(std::FILE* output, const std::vector<EventCamera>& cameras);
// The cameras of camera and file lines; nothing, with the error, for lines that are not
// such, or a camera without files.
std::optional<std::vector<EventCamera>> ReadCameraLines(std::FILE* input, std::string& error);
void PrintAnswerLines(std::FILE* output, const std::vector<ClockAnswer>& answers);
void PrintTrueTimeWindowLine(std::FILE* output, const std::optional<ReferenceTrueTime>& trueTime);

} // namespace stampwright::cli
