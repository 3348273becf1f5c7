#include "match_clocks_command.h"

#include "error_text.h"
#include "event_cameras.h"
#include "event_rename.h"
#include "evidence_folder.h"
#include "evidence_pictures.h"
#include "movie_names.h"
#include "progress_line.h"
#include "true_time_line.h"
#include "window_lines.h"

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
// folder that is missing, unreadable, or holds none or no photo or movie.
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
    if (std::none_of(files.begin(), files.end(), HasPhotoOrMovieExtension)) {
        error = folder + " holds no photo or movie";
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
FoldersFiles(const std::vector<std::string>& folders, std::string& error) {
    std::vector<std::vector<std::string>> filesOfFolders;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        std::optional<std::vector<std::string>> files = FolderFiles(folders[index], error);
        if (!files)
            return std::nullopt;
        if (error = SameFolderError(folders, index); !error.empty())
            return std::nullopt;
        filesOfFolders.push_back(std::move(*files));
    }
    return filesOfFolders;
}

std::size_t FileCount(const std::vector<std::vector<std::string>>& filesOfFolders) {
    std::size_t count = 0;
    for (const std::vector<std::string>& files : filesOfFolders)
        count += files.size();
    return count;
}

// The event's cameras, told apart by the identity each file records; every file names no
// camera where no reader is given.
std::vector<EventCamera> Cameras(const std::vector<std::string>& folders,
                                 const std::vector<std::vector<std::string>>& paths,
                                 const CliServices& services, ProgressLine& progress) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& files : paths)
        all.insert(all.end(), files.begin(), files.end());
    std::vector<CameraIdentity> identities(all.size());
    if (services.cameraIdentities != nullptr) {
        std::size_t done = 0;
        services.cameraIdentities->ReadEach(all, [&](std::size_t number, CameraIdentity identity) {
            identities[number] = std::move(identity);
            progress.Update(++done);
        });
    }
    std::vector<EventFolder> event;
    std::size_t number = 0;
    for (std::size_t folder = 0; folder < folders.size(); ++folder) {
        event.push_back({folders[folder], {}});
        for (const std::string& path : paths[folder])
            event.back().files.push_back({path, std::move(identities[number++])});
    }
    return GroupEventCameras(event);
}

// Each camera's initials are given in camera order, which only reading the files tells; the
// error, or empty.
std::string InitialsError(const CliOptions& options, const std::vector<EventCamera>& cameras) {
    if (options.mode != RunMode::RenameNow || options.cameraInitials.size() == cameras.size())
        return {};
    std::string names;
    for (const EventCamera& camera : cameras)
        names += (names.empty() ? "" : ", ") + camera.name;
    return "--initials " + options.initials + " gives " +
           std::to_string(options.cameraInitials.size()) + " initials, but the folders hold " +
           std::to_string(cameras.size()) + (cameras.size() == 1 ? " camera" : " cameras") + ": " +
           names + "; give one for each, in this order, separated by commas";
}

// The desktop program names the cameras it shows itself, so that any of them can be left out
// or be the reference, whatever folder it shares with others.
bool WindowGivesCameras(const CliOptions& options) {
    return options.forWindow == ForWindow::Find && options.paths == std::vector<std::string>{"-"};
}

// The cameras of the folders' files, or nothing with the error of a folder that cannot be
// used or initials that do not fit the cameras.
std::optional<std::vector<EventCamera>> FoldersCameras(const CliOptions& options,
                                                       const CliStreams& streams,
                                                       const CliServices& services,
                                                       std::string& error) {
    const std::optional<std::vector<std::vector<std::string>>> paths =
        FoldersFiles(options.paths, error);
    if (!paths)
        return std::nullopt;
    ProgressLine identifying(streams.errors, streams.showProgress, FileCount(*paths),
                             "files identified", streams.windowLines);
    std::vector<EventCamera> cameras = Cameras(options.paths, *paths, services, identifying);
    if (error = InitialsError(options, cameras); !error.empty())
        return std::nullopt;
    return cameras;
}

std::vector<std::string> CameraFolders(const std::vector<EventCamera>& cameras) {
    std::vector<std::string> folders;
    for (const EventCamera& camera : cameras)
        if (std::find(folders.begin(), folders.end(), camera.folder) == folders.end())
            folders.push_back(camera.folder);
    return folders;
}

// The cameras the desktop program gives, or nothing with the error where their lines cannot
// be read or a folder of theirs has gone or become unreadable since it read them.
std::optional<std::vector<EventCamera>> GivenCameras(std::FILE* input, std::string& error) {
    std::optional<std::vector<EventCamera>> cameras = ReadCameraLines(input, error);
    if (cameras && !FoldersFiles(CameraFolders(*cameras), error))
        return std::nullopt;
    return cameras;
}

// Every file with its shooting time, or its modification time where it records none; a file
// gone since the folder was read is left out.
std::vector<CameraFiles> TimedCameras(const std::vector<EventCamera>& cameras,
                                      const CliOptions& options, const CliServices& services,
                                      ProgressLine& progress) {
    for (const EventCamera& camera : cameras)
        for (const std::string& path : camera.files)
            services.recordedTimes->WillRead(path);
    std::vector<CameraFiles> timed;
    std::size_t done = 0;
    for (const EventCamera& camera : cameras) {
        timed.push_back({camera.name, {}});
        for (const std::string& path : camera.files) {
            const FileStatus status = services.fileSystem.Lookup(path);
            const std::optional<TimeValue> shot =
                RecordedInstant(*services.recordedTimes, path, options.videoTimesLocal);
            if (status.found)
                timed.back().files.push_back({path, shot.value_or(status.modified)});
            progress.Update(++done);
        }
    }
    return timed;
}

void PrintAnswer(std::FILE* output, const std::string& camera, const ClockAnswer& answer) {
    if (answer.shift)
        std::fprintf(output, "%s: --shift %s (%d moments, spread %d s)\n", camera.c_str(),
                     FormatShift(*answer.shift).c_str(), answer.moments, answer.Spread());
    else
        std::fprintf(output, "%s: unknown (%s)\n", camera.c_str(), answer.unknownReason.c_str());
}

// A line for every camera, the reference first, then the true-time line; false when they
// could not be written.
bool PrintAnswers(const CliStreams& streams, const std::vector<EventCamera>& cameras,
                  const std::vector<CameraFiles>& timed,
                  const std::vector<CameraTrueTime>& trueTimes,
                  const std::vector<ClockAnswer>& answers) {
    const std::size_t files = cameras.front().files.size();
    std::fprintf(streams.output, "%s: reference (%zu %s)\n", cameras.front().name.c_str(), files,
                 files == 1 ? "file" : "files");
    for (std::size_t camera = 1; camera < cameras.size(); ++camera)
        PrintAnswer(streams.output, cameras[camera].name, answers[camera - 1]);
    PrintTrueTimeLine(streams.output, timed, trueTimes, answers);
    if (std::fflush(streams.output) == 0 && !std::ferror(streams.output))
        return true;
    std::fprintf(streams.errors, "stampwright-cli: could not write the answers: %s\n",
                 std::string(ErrorText(errno)).c_str());
    return false;
}

bool AllKnown(const std::vector<ClockAnswer>& answers) {
    return std::all_of(answers.begin(), answers.end(),
                       [](const ClockAnswer& answer) { return answer.shift.has_value(); });
}

} // namespace

int MatchClocksCommand(const CliOptions& options, const CliStreams& streams,
                       const CliServices& services, const PhotosReader& readFeatures,
                       const SoundReader& readSound) {
    std::string error;
    const std::optional<std::vector<EventCamera>> found =
        WindowGivesCameras(options) ? GivenCameras(streams.input, error)
                                    : FoldersCameras(options, streams, services, error);
    if (!found) {
        std::fprintf(streams.errors, "stampwright-cli: --match-clocks: %s\n", error.c_str());
        return kExitBadUsage;
    }
    const std::vector<EventCamera>& cameras = *found;
    if (!options.evidenceFolder.empty()) {
        if (error = PrepareEvidenceFolder(options.evidenceFolder, CameraFolders(cameras));
            !error.empty()) {
            std::fprintf(streams.errors, "stampwright-cli: --evidence: %s\n", error.c_str());
            return kExitBadUsage;
        }
    }
    std::size_t total = 0;
    for (const EventCamera& camera : cameras)
        total += camera.files.size();
    if (options.forWindow != ForWindow::No) {
        PrintCameraLines(streams.output, cameras);
        if (options.forWindow == ForWindow::Cameras)
            return kExitAllDone;
    }
    ProgressLine timing(streams.errors, streams.showProgress, total, "files timed",
                        streams.windowLines);
    const std::vector<CameraFiles> timed = TimedCameras(cameras, options, services, timing);
    std::vector<CameraTrueTime> trueTimes;
    if (services.trueTimes != nullptr) {
        ProgressLine reading(streams.errors, streams.showProgress, total,
                             "files read for true time", streams.windowLines);
        trueTimes = ReadTrueTimes(timed, *services.trueTimes, reading);
    }
    ProgressLine examining(streams.errors, streams.showProgress, total, "files examined",
                           streams.windowLines);
    std::size_t examined = 0;
    const std::vector<ClockAnswer> answers = MatchClocks(
        timed,
        [&](const std::vector<std::string>& paths, const TakeLooks& take) {
            readFeatures(paths, [&](std::size_t number, FileLooks looks) {
                take(number, std::move(looks));
                examining.Update(++examined);
            });
        },
        readSound, trueTimes);
    const bool rename = options.mode == RunMode::RenameNow;
    if (options.forWindow == ForWindow::Find) {
        PrintAnswerLines(streams.output, answers);
        PrintTrueTimeWindowLine(streams.output, TrueTimeOfEvent(timed, trueTimes, answers));
    } else if (!rename && !PrintAnswers(streams, cameras, timed, trueTimes, answers))
        return kExitSomeNotDone;
    // Drawn before any photo is renamed away from the path the answers name it by.
    const bool drawn =
        options.evidenceFolder.empty() ||
        WriteEvidence(options.evidenceFolder, timed, answers, streams.errors, streams.windowLines,
                      {services.previews, services.orientations});
    const int status = rename ? RenameEvent(options, streams, services, cameras, answers)
                       : AllKnown(answers) ? kExitAllDone
                                           : kExitSomeNotDone;
    return drawn ? status : kExitSomeNotDone;
}

} // namespace stampwright::cli
