#include "cli_run.h"

#include "clock_shift.h"
#include "error_text.h"
#include "job_processor.h"
#include "list_cutting.h"
#include "results_header.h"
#include "time_setter.h"
#include "undo_journal.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace stampwright::cli {
namespace {

constexpr std::size_t kOutputBlock = 1 << 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

std::string ReadAll(std::FILE* input) {
    std::string text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, input)) > 0;)
        text.append(block, got);
    return text;
}

// Writes the report as it grows, keeping at most one block in memory.
class ReportWriter {
public:
    explicit ReportWriter(std::FILE* output) : m_output(output) {}

    ReportText& Report() { return m_report; }

    void FlushIfFull() {
        if (m_report.size() >= kOutputBlock)
            Flush();
    }

    // False when the report could not be written in full.
    bool Finish() {
        Flush();
        return std::fflush(m_output) == 0 && !std::ferror(m_output);
    }

private:
    void Flush() {
        std::fwrite(m_report.data(), 1, m_report.size(), m_output);
        m_report.clear();
    }

    std::FILE* m_output;
    ReportText m_report;
};

class ProgressLine {
public:
    ProgressLine(std::FILE* errors, bool shown, std::size_t total)
        : m_errors(errors), m_shown(shown), m_total(total) {}

    void Update(std::size_t done) {
        if (!m_shown)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < kProgressInterval && done != m_total)
            return;
        m_last = now;
        std::fprintf(m_errors, "\r%zu of %zu files", done, m_total);
        if (done == m_total)
            std::fputc('\n', m_errors);
    }

private:
    std::FILE* m_errors;
    bool m_shown;
    std::size_t m_total;
    std::chrono::steady_clock::time_point m_last{};
};

// The list as one text, cut by the same rules as the main window's list; each argument is a
// list of its own, so an argument holding a line break names two files.
std::vector<std::string> ListTexts(const CliOptions& options, std::FILE* input) {
    if (options.paths.empty())
        return {ReadAll(input)};
    return options.paths;
}

std::size_t CountEntries(const std::vector<std::string>& lists) {
    std::size_t count = 0;
    for (const std::string& list : lists)
        ForEachListEntry(list, [&](std::string_view) { ++count; });
    return count;
}

// The shift that gives the clock photo the time its clock showed, by the run's time source.
std::optional<std::int32_t> ClockShift(const CliOptions& options, const CliServices& services,
                                       std::string& error) {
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
    const std::optional<std::int32_t> shift = ShiftFromClock(*photo, clock.shown);
    if (!shift)
        error = "--clock: the clock and the photo are more than 68 years apart";
    return shift;
}

// Processes one job of the run; false when the file was not done.
using JobStep = std::function<bool(const RenameJob&, ReportText&)>;

} // namespace

int RunCli(const CliOptions& options, const CliStreams& streams, const CliServices& services) {
    std::int32_t offset = options.offset;
    if (options.clock) {
        std::string error;
        const std::optional<std::int32_t> shift = ClockShift(options, services, error);
        if (!shift) {
            std::fprintf(streams.errors, "stampwright-cli: %s\n", error.c_str());
            return kExitBadUsage;
        }
        offset = *shift;
        std::fprintf(streams.errors, "--shift %s\n", FormatShift(offset).c_str());
    }
    const bool setTimes = options.action == CliAction::SetTimes;
    const RunMode mode = setTimes ? RunMode::RenameNow : options.mode;
    ReportWriter writer(streams.output);
    AppendResultsHeader(writer.Report(), mode, services.now);
    std::unique_ptr<UndoJournal> journal;
    if (mode == RunMode::RenameNow)
        journal = OpenRunJournal(services.journalFolder, services.now, writer.Report());

    JobProcessor processor(mode, services.fileSystem);
    processor.UseJournal(journal.get());
    if (options.timeFrom == TimeSource::Shot)
        processor.UseRecordedTimes(services.recordedTimes, options.videoTimesLocal);
    std::optional<TimeSetter> setter;
    if (setTimes) {
        setter.emplace(services.fileSystem, *services.recordedTimes, options.videoTimesLocal);
        setter->UseJournal(journal.get());
    }
    const JobStep step = [&](const RenameJob& job, ReportText& report) {
        if (setter)
            return setter->Process(job, report) == TimeOutcome::Set;
        const JobOutcome outcome = processor.Process(job, report);
        return outcome != JobOutcome::Skipped && outcome != JobOutcome::Failed;
    };

    const std::vector<std::string> lists = ListTexts(options, streams.input);
    if (options.timeFrom == TimeSource::Shot || setTimes)
        for (const std::string& list : lists)
            ForEachListEntry(
                list, [&](std::string_view path) { services.recordedTimes->WillRead(path); });
    // Counting takes a pass over the whole list, so it is done only for a person watching.
    ProgressLine progress(streams.errors, streams.showProgress,
                          streams.showProgress ? CountEntries(lists) : 0);
    RenameJob job{{}, options.initials, offset};
    std::size_t done = 0;
    bool allDone = true;
    for (const std::string& list : lists) {
        ForEachListEntry(list, [&](std::string_view path) {
            job.path.assign(path);
            allDone = step(job, writer.Report()) && allDone;
            writer.FlushIfFull();
            progress.Update(++done);
        });
    }
    if (!writer.Finish()) {
        std::fprintf(streams.errors, "stampwright-cli: could not write the report: %s\n",
                     std::string(ErrorText(errno)).c_str());
        return kExitSomeNotDone;
    }
    return allDone ? kExitAllDone : kExitSomeNotDone;
}

std::string HelpText() {
    return "usage: stampwright-cli [--rename | --set-times] [--shift [+|-][Nd]H:M:S]\n"
           "                       [--clock PATH=TIME] [--initials TEXT]\n"
           "                       [--time-from file|shot] [--video-times utc|local] [PATH...]\n"
           "       stampwright-cli --runs | --undo [RUN]\n\n"
           "Gives photo and video files new names built from their modification time,\n"
           "corrected by a camera's clock offset: STAMP_INITIALS_SERIAL.EXT, for example\n"
           "20080712_153012_MV_1234.JPG. Files from several cameras then sort into\n"
           "shooting order by name.\n\n"
           "  --rename            rename the files now (default: print batch commands only)\n"
           "  --shift [+|-][Nd]H:M:S\n"
           "                      time change: hours 0-24, minutes and seconds 0-59, or\n"
           "                      with days hours 0-23 (default +0:0:0)\n"
           "                      example: --shift -1:30:0, --shift +3d4:0:0\n"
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
           "  --set-times         set each file's modification time to its shooting time\n"
           "                      plus the shift instead of renaming (access time stays)\n"
           "                      example: --set-times --shift -0:0:30 *.JPG\n"
           "  --clock PATH=YYYY-MM-DD HH:MM:SS\n"
           "                      PATH is a photo of a clock taken with this camera and the\n"
           "                      text the time the clock showed: the shift becomes that\n"
           "                      time minus the photo's, and is printed on standard error\n"
           "                      example: --clock IMG_0001.JPG=2008-07-12T15:30:12\n"
           "  --version           show the version\n"
           "  --help              show this text\n\n"
           "Every --rename and --set-times run is recorded, file by file before each\n"
           "change, in $XDG_STATE_HOME/stampwright (default ~/.local/state/stampwright);\n"
           "the newest 50 runs are kept, even of a run that was killed part-way.\n"
           "  --runs              list the recorded runs, newest first\n"
           "  --undo [RUN]        take back RUN, or the newest run not yet taken back:\n"
           "                      each file goes back only while it is still as that run\n"
           "                      left it; the rest is reported\n\n"
           "Without PATH arguments the list of files is read from standard input, one per\n"
           "line. The report goes to standard output. Exit status: 0 when every file was\n"
           "done, 1 when any was skipped, failed or recorded no time to set, 2 for a wrong\n"
           "command line. No existing file is ever replaced.\n";
}

} // namespace stampwright::cli
