#include "match_clocks_command.h"

#include "error_text.h"
#include "evidence_folder.h"
#include "evidence_pictures.h"
#include "progress_line.h"
#include "true_time_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;

// The regular files directly in `folder`, sorted by name; nothing, with the error, for a
// folder that is missing, unreadable or holds none.
std::optional<std::vector<std::string>> FolderFiles(const std::string& folder, std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        error =
            fs::exists(folder, failure) ? folder + " is no folder" : "there is no folder " + folder;
        return std::nullopt;
    }
    std::vector<std::string> files;
    fs::directory_iterator entry(folder, failure);
    for (; !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        std::error_code vanished; // a link to nothing is no file, not a folder that fails
        if (entry->is_regular_file(vanished))
            files.push_back(entry->path().string());
    }
    if (failure) {
        error = "cannot read " + folder + ": " + std::string(ErrorText(failure.value()));
        return std::nullopt;
    }
    if (files.empty()) {
        error = folder + " holds no files";
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The error for a folder given before under another name, or empty.
std::string SameFolderError(const std::vector<std::string>& folders, std::size_t index) {
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        std::error_code failure;
        if (fs::equivalent(folders[earlier], folders[index], failure))
            return folders[earlier] + " and " + folders[index] +
                   " are the same folder; give each camera's folder once";
    }
    return {};
}

// Each folder's files, or nothing with the error of the first folder that cannot be used.
std::optional<std::vector<std::vector<std::string>>>
CamerasFiles(const std::vector<std::string>& folders, std::string& error) {
    std::vector<std::vector<std::string>> cameras;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        std::optional<std::vector<std::string>> files = FolderFiles(folders[index], error);
        if (!files)
            return std::nullopt;
        if (error = SameFolderError(folders, index); !error.empty())
            return std::nullopt;
        cameras.push_back(std::move(*files));
    }
    return cameras;
}

std::size_t FileCount(const std::vector<std::vector<std::string>>& cameras) {
    std::size_t count = 0;
    for (const std::vector<std::string>& files : cameras)
        count += files.size();
    return count;
}

// Every file with its shooting time, or its modification time where it records none; a file
// gone since the folder was read is left out.
std::vector<CameraFiles> TimedCameras(const std::vector<std::string>& folders,
                                      const std::vector<std::vector<std::string>>& paths,
                                      const CliOptions& options, const CliServices& services,
                                      ProgressLine& progress) {
    for (const std::vector<std::string>& files : paths)
        for (const std::string& path : files)
            services.recordedTimes->WillRead(path);
    std::vector<CameraFiles> cameras;
    std::size_t done = 0;
    for (std::size_t camera = 0; camera < folders.size(); ++camera) {
        cameras.push_back({CameraName(folders[camera]), {}});
        for (const std::string& path : paths[camera]) {
            const FileStatus status = services.fileSystem.Lookup(path);
            const std::optional<TimeValue> shot =
                RecordedInstant(*services.recordedTimes, path, options.videoTimesLocal);
            if (status.found)
                cameras.back().files.push_back({path, shot.value_or(status.modified)});
            progress.Update(++done);
        }
    }
    return cameras;
}

void PrintAnswer(std::FILE* output, const std::string& camera, const ClockAnswer& answer) {
    if (answer.shift)
        std::fprintf(output, "%s: --shift %s (%d moments, spread %d s)\n", camera.c_str(),
                     FormatShift(*answer.shift).c_str(), answer.moments, answer.Spread());
    else
        std::fprintf(output, "%s: unknown (%s)\n", camera.c_str(), answer.unknownReason.c_str());
}

} // namespace

std::string CameraName(std::string_view folder) {
    const std::size_t end = folder.find_last_not_of('/');
    return std::string(end == std::string_view::npos ? folder.substr(0, 1)
                                                     : folder.substr(0, end + 1));
}

int MatchClocksCommand(const CliOptions& options, const CliStreams& streams,
                       const CliServices& services, const PhotosReader& readFeatures,
                       const SoundReader& readSound) {
    std::string error;
    const std::optional<std::vector<std::vector<std::string>>> paths =
        CamerasFiles(options.paths, error);
    if (!paths) {
        std::fprintf(streams.errors, "stampwright-cli: --match-clocks: %s\n", error.c_str());
        return kExitBadUsage;
    }
    if (!options.evidenceFolder.empty()) {
        if (error = PrepareEvidenceFolder(options.evidenceFolder, options.paths); !error.empty()) {
            std::fprintf(streams.errors, "stampwright-cli: --evidence: %s\n", error.c_str());
            return kExitBadUsage;
        }
    }
    const std::size_t total = FileCount(*paths);
    ProgressLine timing(streams.errors, streams.showProgress, total, "files timed");
    const std::vector<CameraFiles> cameras =
        TimedCameras(options.paths, *paths, options, services, timing);
    std::vector<CameraTrueTime> trueTimes;
    if (services.trueTimes != nullptr) {
        ProgressLine reading(streams.errors, streams.showProgress, total,
                             "files read for true time");
        trueTimes = ReadTrueTimes(cameras, *services.trueTimes, reading);
    }
    ProgressLine examining(streams.errors, streams.showProgress, total, "files examined");
    std::size_t examined = 0;
    const std::vector<ClockAnswer> answers = MatchClocks(
        cameras,
        [&](const std::vector<std::string>& paths, const TakeFeatures& take) {
            readFeatures(paths, [&](std::size_t number, std::optional<PhotoFeatures> features) {
                take(number, std::move(features));
                examining.Update(++examined);
            });
        },
        readSound, trueTimes);
    bool allKnown = true;
    for (std::size_t camera = 1; camera < cameras.size(); ++camera) {
        PrintAnswer(streams.output, cameras[camera].name, answers[camera - 1]);
        allKnown = allKnown && answers[camera - 1].shift.has_value();
    }
    PrintTrueTimeLine(streams.output, cameras, trueTimes, answers);
    if (std::fflush(streams.output) != 0 || std::ferror(streams.output)) {
        std::fprintf(streams.errors, "stampwright-cli: could not write the answers: %s\n",
                     std::string(ErrorText(errno)).c_str());
        return kExitSomeNotDone;
    }
    const bool drawn = options.evidenceFolder.empty() ||
                       WriteEvidence(options.evidenceFolder, cameras, answers, streams.errors);
    return allKnown && drawn ? kExitAllDone : kExitSomeNotDone;
}

} // namespace stampwright::cli
