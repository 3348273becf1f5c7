/*
 * Works out where the cameras of an event stand against true time. ReadTrueTimes reads every file
 * of every camera in one batch and turns each camera's readings into its CameraTrueTime.
 * TrueTimeOfEvent combines those with the shifts found between cameras, and PrintTrueTimeLine
 * prints the result for the reference camera, the first one.
 */
#include "true_time_line.h"

#include "command_line.h"

#include <optional>
#include <string>

namespace stampwright::cli {

std::vector<CameraTrueTime> ReadTrueTimes(const std::vector<CameraFiles>& cameras,
                                          TrueTimeReader& reader, ProgressLine& progress) {
    // Paths are laid out camera by camera, so the results can later be cut back into cameras by
    // each camera's file count.
    std::vector<std::string> paths;
    for (const CameraFiles& camera : cameras)
        for (const TimedFile& file : camera.files)
            paths.push_back(file.path);
    std::vector<std::optional<TrueTimeReading>> read(paths.size());
    std::size_t done = 0;
    // Each result is stored at its own number, so the order in which ReadEach reports them does
    // not matter; done only counts arrivals for progress.
    reader.ReadEach(paths, [&](std::size_t number, std::optional<TrueTimeReading> reading) {
        read[number] = std::move(reading);
        progress.Update(++done);
    });
    std::vector<CameraTrueTime> trueTimes;
    auto next = read.begin();
    for (const CameraFiles& camera : cameras) {
        std::vector<TrueTimeReading> readings;
        for (const auto end = next + static_cast<std::ptrdiff_t>(camera.files.size()); next != end;
             ++next) {
            // A file with no reading is left out, but it still advances next so that the following
            // camera's files line up.
            if (*next)
                readings.push_back(**next);
        }
        trueTimes.push_back(TrueTimeOfCamera(readings));
    }
    return trueTimes;
}

std::optional<ReferenceTrueTime> TrueTimeOfEvent(const std::vector<CameraFiles>& cameras,
                                                 const std::vector<CameraTrueTime>& trueTimes,
                                                 const std::vector<ClockAnswer>& answers) {
    std::vector<std::string> names;
    for (const CameraFiles& camera : cameras)
        names.push_back(camera.name);
    return TrueTimeOfReference(trueTimes, answers, names);
}

void PrintTrueTimeLine(std::FILE* output, const std::vector<CameraFiles>& cameras,
                       const std::vector<CameraTrueTime>& trueTimes,
                       const std::vector<ClockAnswer>& answers) {
    const std::optional<ReferenceTrueTime> line = TrueTimeOfEvent(cameras, trueTimes, answers);
    if (!line)
        return;
    // The reference is the first camera, so cameras must not be empty here.
    const char* reference = cameras.front().name.c_str();
    if (line->shift)
        std::fprintf(output, "%s: --shift %s to true time (%s)\n", reference,
                     FormatShift(*line->shift).c_str(), line->evidence.c_str());
    else
        std::fprintf(output, "%s: true time unknown (%s)\n", reference,
                     line->unknownReason.c_str());
}

} // namespace stampwright::cli
