#include "cli_run.h"

#include "clock_shift.h"
#include "corrected_jobs.h"
#include "error_text.h"
#include "job_processor.h"
#include "list_cutting.h"
#include "name_clashes.h"
#include "output_text.h"
#include "path_parts.h"
#include "posix_file_system.h"
#include "progress_line.h"
#include "recorded_time_correction.h"
#include "report_lines.h"
#include "results_header.h"
#include "shell_script.h"
#include "split_fields.h"
#include "time_setter.h"
#include "undo_commands.h"
#include "undo_journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace stampwright::cli {
namespace {

std::string ReadAll(std::FILE* input) {
    std::string text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, input)) > 0;)
        text.append(block, got);
    return text;
}

// The paths of the run. Each PATH argument is one path exactly as given; only the list text
// of standard input is cut as the main window's list is, or, with -0, split at NUL bytes
// with each path kept exact.
class RunPaths {
public:
    RunPaths(const CliOptions& options, std::FILE* input)
        : m_arguments(options.paths), m_nullSeparated(options.nullSeparated) {
        if (m_arguments.empty())
            m_list = ReadAll(input);
    }

    template <class OnPath> void ForEach(OnPath&& onPath) const {
        if (!m_arguments.empty()) {
            for (const std::string& path : m_arguments)
                onPath(std::string_view(path));
        } else if (m_nullSeparated) {
            for (const std::string_view path : SplitFields(m_list, '\0'))
                if (!path.empty())
                    onPath(path);
        } else {
            ForEachListEntry(m_list, onPath);
        }
    }

    std::size_t Count() const {
        std::size_t count = 0;
        ForEach([&](std::string_view) { ++count; });
        return count;
    }

private:
    const std::vector<std::string>& m_arguments;
    bool m_nullSeparated;
    std::string m_list;
};

void Warn(std::FILE* errors, const std::string& text) {
    std::fprintf(errors, "stampwright-cli: %s\n", text.c_str());
}

// Says so when the clock photo's modification time, which the shift is taken from, is not
// the shooting time it records: a copy often gives files the day of the copy.
void WarnOfUnusedShotTime(const CliOptions& options, const CliServices& services,
                          TimeValue modified, std::FILE* errors) {
    if (options.timeFrom != TimeSource::File || services.recordedTimes == nullptr)
        return;
    const std::string& path = options.clock->path;
    const std::optional<TimeValue> shot =
        RecordedInstant(*services.recordedTimes, path, options.videoTimesLocal);
    if (shot && *shot != modified)
        Warn(errors, "--clock: " + path + " records the shooting time " + FormatLocalTime(*shot) +
                         ", but its modification time " + FormatLocalTime(modified) +
                         " was used; add --time-from shot to start from the shooting time");
}

// The shift that gives the clock photo the time its clock showed, by the run's time source.
std::optional<std::int32_t> ClockShift(const CliOptions& options, const CliServices& services,
                                       std::FILE* errors, std::string& error) {
    const ClockReading& clock = *options.clock;
    const FileStatus status = services.fileSystem.Lookup(clock.path);
    if (!status.found) {
        error = "--clock: there is no file " + clock.path;
        return std::nullopt;
    }
    std::optional<TimeValue> photo = status.modified;
    if (options.timeFrom == TimeSource::Shot)
        photo = RecordedInstant(*services.recordedTimes, clock.path, options.videoTimesLocal);
    if (!photo) {
        error = "--clock: " + clock.path + " records no shooting time";
        return std::nullopt;
    }
    WarnOfUnusedShotTime(options, services, status.modified, errors);
    const std::optional<std::int32_t> shift = ShiftFromClock(*photo, clock.shown);
    if (!shift)
        error = "--clock: the clock and the photo are more than 68 years apart";
    return shift;
}

// Processes one job of the run; false when the file was not done.
using JobStep = std::function<bool(const RenameJob&, ReportText&)>;

// A preview's step: the batch text, or with --script sh the script's lines; each new name
// goes to `clashes` for the check at the end.
class PreviewStep {
public:
    PreviewStep(bool script, JobProcessor& processor, NameClashes& clashes, std::string runFolder)
        : m_script(script), m_processor(processor), m_clashes(clashes),
          m_runFolder(std::move(runFolder)) {}

    bool operator()(const RenameJob& job, ReportText& report) {
        if (!m_script) {
            if (m_processor.Process(job, report) != JobOutcome::Written)
                return false;
        } else {
            m_notes.clear();
            const bool found = m_processor.Compose(job, m_notes);
            AppendComments(report, m_notes);
            if (!found)
                return false;
            if (!StaysInOwnFolder(job.path, m_processor.NewName(), m_processor.NewPath())) {
                AppendComments(report, "Not renamed: \"" + job.path + "\", as its new name \"" +
                                           m_processor.NewName() +
                                           "\" would put it into another folder.\r\n");
                return false;
            }
        }
        m_clashes.Add(job.path, m_processor.NewPath());
        if (m_script)
            AppendMove(job.path, m_processor.NewPath(), report);
        return true;
    }

private:
    void AppendMove(std::string_view path, std::string_view newPath, ReportText& report) {
        m_from.clear();
        m_to.clear();
        AppendAbsolute(m_from, m_runFolder, path);
        AppendAbsolute(m_to, m_runFolder, newPath);
        AppendMoveLine(report, m_from, m_to);
    }

    bool m_script;
    JobProcessor& m_processor;
    NameClashes& m_clashes;
    std::string m_runFolder;
    ReportText m_notes; // what the report says of a file before its own lines
    std::string m_from;
    std::string m_to;
};

} // namespace

int RunCli(const CliOptions& options, const CliStreams& streams, const CliServices& services) {
    std::int32_t offset = options.offset;
    if (options.clock) {
        std::string error;
        const std::optional<std::int32_t> shift =
            ClockShift(options, services, streams.errors, error);
        if (!shift) {
            Warn(streams.errors, error);
            return kExitBadUsage;
        }
        offset = *shift;
        std::fprintf(streams.errors, "--shift %s\n", FormatShift(offset).c_str());
    }
    const bool setTimes = options.action == CliAction::SetTimes;
    const RunMode mode = setTimes || options.writeRecorded ? RunMode::RenameNow : options.mode;
    // A zero time change leaves nothing to correct inside the files: rewriting every photo for
    // it would only put the files at risk. Without --rename the run then changes nothing.
    const bool correctInside = options.writeRecorded && offset != 0;
    const bool changesNothing =
        options.writeRecorded && !correctInside && options.mode != RunMode::RenameNow;
    ReportWriter writer(streams.output, streams.crlf || options.shellScript);
    if (options.shellScript)
        writer.Report().append(ScriptHead());
    else
        AppendResultsHeader(writer.Report(), mode, services.now);
    if (options.writeRecorded && !correctInside)
        AppendNothingToCorrectLine(writer.Report(), !changesNothing);
    std::unique_ptr<UndoJournal> journal;
    if (mode == RunMode::RenameNow && !changesNothing)
        journal = OpenRunJournal(services.journalFolder, services.now, writer.Report());
    if (journal)
        WarnOfRemovedJournals(journal->RemovedWithChangesLeft(), streams.errors);

    JobProcessor processor(mode, services.fileSystem);
    processor.UseJournal(journal.get());
    if (options.timeFrom == TimeSource::Shot)
        processor.UseRecordedTimes(services.recordedTimes, options.videoTimesLocal);
    std::optional<TimeSetter> setter;
    if (setTimes) {
        setter.emplace(services.fileSystem, *services.recordedTimes, options.videoTimesLocal);
        setter->UseJournal(journal.get());
    }
    JobStep step = [&](const RenameJob& job, ReportText& report) {
        if (setter)
            return setter->Process(job, report) == TimeOutcome::Set;
        const JobOutcome outcome = processor.Process(job, report);
        return outcome != JobOutcome::Skipped && outcome != JobOutcome::Failed;
    };
    std::optional<RecordedTimeCorrection> correction;
    if (changesNothing)
        step = [](const RenameJob&, ReportText&) { return true; };
    if (correctInside) {
        correction.emplace(services.fileSystem, *services.recordedTimeWriter,
                           services.recordedTimes);
        correction->UseJournal(journal.get());
        JobProcessor* renaming = options.mode == RunMode::RenameNow ? &processor : nullptr;
        step = [&correction, renaming](const RenameJob& job, ReportText& report) {
            return CorrectJob(*correction, renaming, job, report);
        };
    }
    const std::string runFolder = CurrentFolder();
    NameClashes clashes(runFolder, ForEachName);
    if (mode == RunMode::Batch)
        step = PreviewStep(options.shellScript, processor, clashes, runFolder);

    const RunPaths paths(options, streams.input);
    // Announced, the times are read ahead in the reader's workers while earlier files are
    // renamed or rewritten; a correction checks each photo's old time against its copy's,
    // and rewrites each photo's metadata while the one before it is written.
    if (options.timeFrom == TimeSource::Shot || setTimes || correctInside) {
        paths.ForEach([&](std::string_view path) {
            services.recordedTimes->WillRead(path);
            if (correction)
                correction->WillCorrect(path, offset);
        });
    }
    // Counting takes a pass over the whole list, so it is done only for a person watching.
    ProgressLine progress(streams.errors, streams.showProgress,
                          streams.showProgress ? paths.Count() : 0);
    RenameJob job{{}, options.initials, offset};
    std::size_t done = 0;
    bool allDone = true;
    paths.ForEach([&](std::string_view path) {
        job.path.assign(path);
        allDone = step(job, writer.Report()) && allDone;
        writer.FlushIfFull();
        progress.Update(++done);
    });
    for (const std::string& clash : clashes.Find()) {
        Warn(streams.errors, "name clash: " + clash);
        allDone = false;
    }
    if (!writer.Finish()) {
        Warn(streams.errors, "could not write the report: " + std::string(ErrorText(errno)));
        return kExitSomeNotDone;
    }
    return allDone ? kExitAllDone : kExitSomeNotDone;
}

std::string HelpText() {
    return "usage: stampwright-cli [--rename] [--write-recorded] [--set-times | --script sh]\n"
           "                       [--shift [+|-][Nd]H:M:S | --clock PATH=TIME]\n"
           "                       [--initials TEXT] [--time-from file|shot]\n"
           "                       [--video-times utc|local] [-0] [--crlf] [PATH...]\n"
           "       stampwright-cli --match-clocks [--rename --initials AB,CD,...\n"
           "                       [--write-recorded] [--crlf]]\n"
           "                       [--video-times utc|local] [--evidence DIR]\n"
           "                       [--for-window cameras|find] FOLDER...\n"
           "       stampwright-cli --runs | --undo [RUN]\n"
           "       stampwright-cli --help | --version\n\n"
           "Gives photo and video files new names built from their modification time,\n"
           "corrected by a camera's clock offset: STAMP_INITIALS_SERIAL.EXT, for example\n"
           "20080712_153012_MV_1234.JPG. Files from several cameras then sort into\n"
           "shooting order by name. Without --rename it prints the batch text of the\n"
           "renames and touches no file. No existing file is ever replaced.\n\n"
           "  --rename            rename the files now\n"
           "  --write-recorded    add the shift to the shooting times recorded inside the\n"
           "                      files (EXIF and XMP dates of JPEG photos, the header dates\n"
           "                      of MP4 and MOV movies and a phone's creation date); zones,\n"
           "                      sub-seconds and GPS time stay, and so do the name, the\n"
           "                      modification time and every other byte. A photo is written\n"
           "                      to a new file, checked, then put in its place; other\n"
           "                      formats are left as they are and reported. With --rename\n"
           "                      each file is renamed and corrected in one run\n"
           "                      example: --write-recorded --shift +0:02:10 *.JPG *.MP4\n"
           "  --set-times         set each file's modification time to its shooting time\n"
           "                      plus the shift instead of renaming (access time stays)\n"
           "                      example: --set-times --shift -0:0:30 *.JPG\n"
           "  --script sh         print a POSIX shell script of the renames instead of the\n"
           "                      batch text: one mv -n per file with full paths, every\n"
           "                      name quoted so that nothing in it is expanded or run,\n"
           "                      and a comment for each file that would be skipped\n"
           "  --shift [+|-][Nd]H:M:S\n"
           "                      time change: hours 0-24, minutes and seconds 0-59, or\n"
           "                      with days hours 0-23 (default +0:0:0)\n"
           "                      example: --shift -1:30:0, --shift +3d4:0:0\n"
           "  --clock PATH=YYYY-MM-DD HH:MM:SS (or YYYY:MM:DD HH:MM:SS)\n"
           "                      PATH is a photo of a clock taken with this camera and the\n"
           "                      text the time the clock showed: the shift becomes that\n"
           "                      time minus the photo's, and is printed on standard error;\n"
           "                      a date or time that cannot be is refused\n"
           "                      example: --time-from shot\n"
           "                               --clock IMG_0001.JPG=2008-07-12T15:30:12\n"
           "  --initials TEXT     camera initials put into every name (default MV)\n"
           "  --time-from file|shot\n"
           "                      start from the modification time (file, the default) or\n"
           "                      from the shooting time the camera recorded in the file\n"
           "                      (shot); a file that records none keeps its modification\n"
           "                      time, and the report says so\n"
           "                      example: --time-from shot --rename *.JPG *.MOV\n"
           "  --video-times utc|local\n"
           "                      movie header times (MP4, MOV, MKV) are UTC (the default)\n"
           "                      or, for cameras that write their clock there, local time\n"
           "  -0, --null          standard input holds paths each ended by a NUL byte, as\n"
           "                      find -print0 writes them; each is taken exactly\n"
           "  --crlf              end the report's lines in CR LF, byte for byte as the\n"
           "                      desktop program's results window shows it\n"
           "  --match-clocks FOLDER...\n"
           "                      the FOLDERs hold the files of the cameras at one event:\n"
           "                      each camera the files record (maker, model, serial\n"
           "                      number) is a camera of its own, files that record none\n"
           "                      belong to their folder's one camera or form one more,\n"
           "                      and folders of one serial number are one camera. Find\n"
           "                      the moments their photos share and print a line for\n"
           "                      every camera, the first the reference:\n"
           "                      \"Anna: reference (212 files)\", then each other's\n"
           "                      --shift that puts it on the reference camera's clock:\n"
           "                      \"Party (Canon EOS 80D): --shift -0:02:17 (14 moments,\n"
           "                      spread 1 s)\", or \"unknown\" with the reason; times as\n"
           "                      with --time-from shot; without --rename no file is\n"
           "                      changed. Where files carry GPS time or are phone movies\n"
           "                      with a zone, a last line gives the --shift that puts\n"
           "                      the first camera on true local time:\n"
           "                      \"Anna: --shift +0:00:03 to true time (GPS, 9 photos)\"\n"
           "                      With --rename --initials AB,CD,EF (one for each camera,\n"
           "                      in that order): rename every camera with a known shift\n"
           "                      by its shooting times, shift and initials as one run\n"
           "                      that --undo takes back whole; the report has each\n"
           "                      camera's part (with --crlf in CR LF), and each unknown\n"
           "                      camera is named on standard error, its files untouched\n"
           "                      example: --match-clocks Anna/ Ben/ Phone/\n"
           "                               --match-clocks --rename --initials AB,CD Party/\n"
           "  --evidence DIR      with --match-clocks: write each camera's three strongest\n"
           "                      moments as side-by-side pictures DIR/NAME-1.jpg to -3.jpg\n"
           "                      (NAME the last part of its folder's name), the reference\n"
           "                      camera's photo left, each with its file name and time\n"
           "                      under it; DIR is made if missing, pictures of those names\n"
           "                      are replaced and no other file is touched\n"
           "                      example: --match-clocks --evidence Check/ Anna/ Ben/\n"
           "  --for-window cameras|find\n"
           "                      with --match-clocks: what the desktop program's window of\n"
           "                      an event's cameras reads, as tab-separated lines on\n"
           "                      standard output (\"camera\", \"progress\", \"answer\",\n"
           "                      \"evidence\"); with cameras it stops once the cameras are\n"
           "                      told apart\n"
           "  --runs              list the recorded runs, newest first: when, what was done\n"
           "                      (\"4 renamed, 22 failed\"), the folder, and whether it was\n"
           "                      taken back, partly taken back (N left) or not\n"
           "  --undo [RUN]        take back what is left of RUN, or of the newest run with\n"
           "                      anything left: each file goes back only while it is still\n"
           "                      as that run left it; the rest is reported, and taken back\n"
           "                      by a later --undo once it can be\n"
           "  --version           show the version\n"
           "  --help              show this text\n\n"
           "Undo: every --rename, --write-recorded and --set-times run, and every\n"
           "rename-now run of the desktop program, is recorded file by file before each\n"
           "change (with the bytes a --write-recorded run replaces) in\n"
           "$XDG_STATE_HOME/stampwright (default ~/.local/state/stampwright), even a run\n"
           "that is killed part-way; a run that changed nothing leaves no record. Runs are\n"
           "kept for 30 days and at least the newest 50, within 1 GB in all; a run removed\n"
           "before it was taken back is named on standard error.\n\n"
           "Paths: each PATH argument is one path, byte for byte as given. Without PATH\n"
           "arguments the list is read from standard input, one path per line as in the\n"
           "desktop program's list: leading blanks and empty lines are skipped, and a line\n"
           "longer than 2047 bytes is cut into several paths. With -0 see above.\n\n"
           "Output: the report goes to standard output with LF line ends: a line for each\n"
           "file saying what was done, a REM line for a file that does not exist, and a\n"
           "\"No shooting time\" line before a file that records none. Standard error gets\n"
           "a line for each pair of new names that would clash in one folder, the shift of\n"
           "--clock, and a progress line while it is a terminal.\n\n"
           "Exit status: 0 when every file was done, 1 when any was skipped, failed,\n"
           "recorded no time to set, could not have its recorded times written or, in a\n"
           "preview, would clash, 2 for a wrong command line or a part of the program the\n"
           "run needs that is missing or damaged. With --match-clocks: 0 when every\n"
           "camera got a shift (and with --rename every file was renamed), 1 when any is\n"
           "unknown, a file was not renamed or an --evidence picture could not be made, 2\n"
           "for a folder that is missing, holds no files or is given twice, initials that\n"
           "do not fit the cameras, or an evidence folder that cannot be made or written.\n";
}

} // namespace stampwright::cli
