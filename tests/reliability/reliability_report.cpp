// Tries every fault and hostile input a renaming run can meet, on real files in temporary
// folders, and prints one Markdown table row per case: how it was tried, the files before and
// after, whether every file's content is still there under exactly one name, and what the
// run said. Exits 1 if any case did not end as it must.
// Usage: reliability_report PATH-TO-stampwright-cli
#include "app_settings.h"
#include "census.h"
#include "chosen_files.h"
#include "decoder_faults.h"
#include "job_processor.h"
#include "list_cutting.h"
#include "message_box.h"
#include "path_faults.h"
#include "posix_file_system.h"
#include "report_support.h"
#include "results_dlg.h"
#include "undo_faults.h"
#include "write_faults.h"

#include <QApplication>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace stampwright;
using namespace stampwright::reliability;

namespace {

// A file system on which someone else acts right after a file was looked up.
class RacingFileSystem : public PosixFileSystem {
public:
    // The other party is called with the path after the real lookup but before its result goes
    // back, so the status the renamer acts on is already out of date.
    explicit RacingFileSystem(std::function<void(const std::string&)> other)
        : m_other(std::move(other)) {}
    FileStatus Lookup(const std::string& path) override {
        const FileStatus status = PosixFileSystem::Lookup(path);
        m_other(path);
        return status;
    }

private:
    std::function<void(const std::string&)> m_other;
};

// Real system calls, except that every renameNoReplace fails with error. With linksToo, link fails
// with EPERM as well. The row text names the way round each setup is expected to take.
SystemCalls Failing(int error, bool linksToo) {
    SystemCalls calls = RealSystemCalls();
    calls.renameNoReplace = [error](const char*, const char*) {
        errno = error;
        return -1;
    };
    if (linksToo)
        calls.link = [](const char*, const char*) {
            errno = EPERM;
            return -1;
        };
    return calls;
}

// Two photos that map to one new name, renamed through the command line; the second must be
// refused.
void TargetExistsInCli() {
    Scratch work;
    const fs::path photos = work.Path() / "photos";
    MakeCollidingPhotos(photos, 2);
    const Census before = TakeCensus(photos);
    const CliRun run = RunCli(work.Path(), "--rename", ListOf(photos));
    const Census after = TakeCensus(photos);
    // The report writes the error number in eight hex digits, so 00000011 is 17.
    const bool refused = Contains(run.report, "error code 00000011 (File exists)");
    Print({"target already exists", "stampwright-cli --rename, two files with one new name",
           before.files, after.files, after.IntactAgainst(before),
           refused ? "second file refused with error 17, exit " + std::to_string(run.status)
                   : "no refusal"},
          refused && run.status == 1 && after.IntactAgainst(before));
}

void TargetExistsInDesktop() {
    Scratch work;
    MakeCollidingPhotos(work.Path(), 2);
    const Census before = TakeCensus(work.Path());
    Scratch journals;
    DesktopRun run(work.Path(), journals.Path());
    // Two timer events for two files. The window-closing case below expects one rename per event:
    // 50 events, 50 renames.
    run.Tick(2);
    const Census after = TakeCensus(work.Path());
    const bool refused = Contains(run.Results().Report(), "error code 00000011 (File exists)");
    Print({"target already exists",
           "desktop results window, rename now, two files with one new name", before.files,
           after.files, after.IntactAgainst(before),
           refused ? "second file refused with error 17" : "no refusal"},
          refused && after.IntactAgainst(before));
}

void ChangedBetweenLookupAndRename(bool removed) {
    Scratch work;
    MakePhotos(work.Path(), 3);
    const fs::path victim = work.Path() / "IMG_00001.JPG";
    const Census before = TakeCensus(work.Path());
    // The content is read before the run, so that if the file is removed, that content can be
    // dropped from the census the run is checked against.
    const std::string taken = ReadAll(victim);
    // Acts only on the lookup of IMG_00001; every other path goes through untouched.
    RacingFileSystem racing([&](const std::string& path) {
        if (path != victim.string())
            return;
        if (removed)
            fs::remove(victim);
        else
            fs::rename(victim, work.Path() / "renamed by someone else.JPG");
    });
    const ReportText report = RunJobs(racing, ListOf(work.Path()));
    Census expected = before;
    if (removed)
        expected.namesPerContent.erase(taken);
    const Census after = TakeCensus(work.Path());
    // Error 2 in hex is still 00000002: the renamer must meet the missing file and report it, not
    // act on the stale lookup.
    const bool failedCleanly = Contains(report, "error code 00000002 (No such file or directory)");
    Print(
        {removed ? "file removed by someone else between lookup and rename"
                 : "file renamed by someone else between lookup and rename",
         "the other party acts inside the file-system seam, right after the lookup", before.files,
         after.files, after.IntactAgainst(expected),
         failedCleanly ? "failure line with error 2; the other files renamed" : "no failure line"},
        failedCleanly && after.IntactAgainst(expected));
}

void KilledMidRun(int afterMilliseconds) {
    Scratch work;
    const fs::path photos = work.Path() / "photos";
    // 20,000 files give the kill a run long enough to land in the middle of.
    MakePhotos(photos, 20000);
    const Census before = TakeCensus(photos);
    std::ofstream(work.Path() / "list.txt") << ListOf(photos);
    const pid_t child = fork();
    if (child == 0) {
        // The child reads the list as its standard input, and its report goes to /dev/null.
        freopen((work.Path() / "list.txt").c_str(), "r", stdin);
        freopen("/dev/null", "w", stdout);
        execl(CliPath().c_str(), CliPath().c_str(), "--rename", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the child without running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMilliseconds));
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child, so no zombie is left for the next delay.
    waitpid(child, &status, 0);
    const Census after = TakeCensus(photos);
    const int renamed = CountRenamed(photos);
    // If the child was not killed by a signal it finished first, and the row says so; it passes
    // all the same, since only the census decides.
    const bool killed = WIFSIGNALED(status);
    Print({"process killed (SIGKILL) mid-run",
           "stampwright-cli --rename on 20,000 files, killed after " +
               std::to_string(afterMilliseconds) + " ms",
           before.files, after.files, after.IntactAgainst(before),
           std::to_string(renamed) + " renamed before the kill" +
               (killed ? "" : " (it finished first)")},
          after.IntactAgainst(before));
}

void ResultsWindowClosedMidRun() {
    Scratch work;
    MakePhotos(work.Path(), 200);
    const Census before = TakeCensus(work.Path());
    Scratch journals;
    DesktopRun run(work.Path(), journals.Path());
    // The timer id is taken while the window is open, so events can still be sent to it after it
    // is closed.
    const int timer = run.Results().TimerId();
    run.Tick(50);
    run.Results().close();
    // Fifty more events after the close; the row passes only if the count stays at the 50 done
    // before it.
    run.Tick(50, timer);
    const Census after = TakeCensus(work.Path());
    const int renamed = CountRenamed(work.Path());
    Print({"results window closed mid-run",
           "200 files, closed after 50 timer events; late timer events sent", before.files,
           after.files, after.IntactAgainst(before),
           std::to_string(renamed) + " renamed, the rest untouched"},
          renamed == 50 && after.IntactAgainst(before));
}

void WithoutNoReplace(bool withoutLinks) {
    Scratch work;
    MakeCollidingPhotos(work.Path(), 3);
    const Census before = TakeCensus(work.Path());
    PosixFileSystem fileSystem(Failing(EINVAL, withoutLinks));
    const ReportText report = RunJobs(fileSystem, ListOf(work.Path()));
    const Census after = TakeCensus(work.Path());
    const bool refused = Contains(report, "error code 00000011 (File exists)");
    // Three colliding photos give three report lines: the two renames and the refusal.
    const bool renamedOthers =
        std::count(report.begin(), report.end(), '\n') == 3 && Contains(report, "Renamed");
    Print({withoutLinks ? "file system without RENAME_NOREPLACE or hard links"
                        : "file system without RENAME_NOREPLACE",
           withoutLinks ? "injected EINVAL for the flag and EPERM for link(); check, then rename()"
                        : "injected EINVAL for the flag; link() + unlink() instead",
           before.files, after.files, after.IntactAgainst(before),
           refused ? "collision refused with error 17, the others renamed" : "no refusal"},
          refused && renamedOthers && after.IntactAgainst(before));
}

// A real file system that answers RENAME_NOREPLACE with EINVAL: a FUSE mount by bindfs.
void OnFuseWithoutNoReplace() {
    Scratch work;
    const fs::path source = work.Path() / "source";
    const fs::path mounted = work.Path() / "mounted";
    MakeCollidingPhotos(source, 3);
    fs::create_directory(mounted);
    const Census before = TakeCensus(source);
    const std::string how =
        "bindfs (FUSE) mount, which refuses the flag with EINVAL; stampwright-cli --rename";
    const std::string mount =
        "bindfs '" + source.string() + "' '" + mounted.string() + "' 2>/dev/null";
    // Without bindfs the row is printed as passing and marked not tried, so a machine without FUSE
    // does not fail the report.
    if (std::system(mount.c_str()) != 0) {
        Print({"real file system without RENAME_NOREPLACE", how, before.files, before.files, true,
               "not tried: no FUSE on this machine"},
              true);
        return;
    }
    // A direct probe of the mount, so the row can say whether this mount refuses the flag at all.
    // errno is read immediately after the call, before any other call can change it.
    const bool refusesFlag = renameat2(AT_FDCWD, (mounted / "IMG_00000.JPG").c_str(), AT_FDCWD,
                                       (mounted / "x").c_str(), RENAME_NOREPLACE) != 0 &&
                             errno == EINVAL;
    const CliRun run = RunCli(work.Path(), "--rename", ListOf(mounted));
    // fusermount first and umount as a fallback, both before the census, so the after-census reads
    // the source folder with nothing mounted on top.
    std::system(("fusermount -u '" + mounted.string() + "' 2>/dev/null || umount '" +
                 mounted.string() + "'")
                    .c_str());
    const Census after = TakeCensus(source);
    const bool refused = Contains(run.report, "error code 00000011 (File exists)");
    Print(
        {"real file system without RENAME_NOREPLACE", how, before.files, after.files,
         after.IntactAgainst(before),
         std::string(refusesFlag ? "flag refused by the mount; " : "flag accepted by the mount; ") +
             (refused ? "collision refused with error 17, the others renamed" : "no refusal")},
        refused && after.IntactAgainst(before));
}

void InjectedError(int error, const char* what) {
    Scratch work;
    MakePhotos(work.Path(), 3);
    const Census before = TakeCensus(work.Path());
    SystemCalls calls = RealSystemCalls();
    // Only IMG_00001, the second of the three files, fails; every other call goes to the real one
    // captured here.
    calls.renameNoReplace = [error, real = calls.renameNoReplace](const char* from,
                                                                  const char* to) {
        if (std::string(from).find("IMG_00001") != std::string::npos) {
            errno = error;
            return -1;
        }
        return real(from, to);
    };
    PosixFileSystem fileSystem(calls);
    const ReportText report = RunJobs(fileSystem, ListOf(work.Path()));
    const Census after = TakeCensus(work.Path());
    char code[16];
    // Eight hex digits, as in the report: 13 gives 0000000d.
    std::snprintf(code, sizeof code, "%08x", error);
    const bool reported = Contains(report, std::string("error code ") + code);
    // Three lines, and "Renamed" found at two different positions: at least the other two files
    // were renamed after the failure.
    const bool wentOn = std::count(report.begin(), report.end(), '\n') == 3 &&
                        report.find("Renamed") != report.rfind("Renamed");
    Print({what, "injected for the second of three files", before.files, after.files,
           after.IntactAgainst(before),
           reported && wentOn ? std::string("failure line with error ") + code + ", the run went on"
                              : "wrong report"},
          reported && wentOn && after.IntactAgainst(before));
}

// A hostile list given to stampwright-cli, with three real photos among it.
void HostileList(const std::string& fault, const std::string& how,
                 const std::function<std::string(const fs::path&)>& makeList, int expectRenamed,
                 const std::string& arguments = "--rename") {
    Scratch work;
    const fs::path photos = work.Path() / "photos";
    MakePhotos(photos, 3);
    const Census before = TakeCensus(work.Path());
    const CliRun run = RunCli(work.Path(), arguments, makeList(photos));
    // Removed before the after-census, which covers all of work, so only what existed before is
    // compared; fs::remove does nothing if a file is absent.
    fs::remove(work.Path() / "list.txt");
    fs::remove(work.Path() / "report.txt");
    const Census after = TakeCensus(work.Path());
    const int renamed = CountRenamed(photos);
    // Exit 1 is accepted as well as 0, since the missing paths in a list may be reported as
    // failures; the renamed count and the census decide the row.
    const bool ok = run.status == 0 || run.status == 1;
    Print({fault, how, before.files, after.files, after.IntactAgainst(before),
           "exit " + std::to_string(run.status) + ", " + std::to_string(renamed) + " renamed, " +
               std::to_string(std::count(run.report.begin(), run.report.end(), '\n')) +
               " report lines"},
          ok && renamed == expectRenamed && after.IntactAgainst(before));
}

// A movie found by fuzzing that sends MediaInfoLib into a loop that eats memory.
void RunawayMovie() {
    Scratch work;
    MakePhotos(work.Path(), 2);
    // STAMPWRIGHT_HOSTILE_FILES is a folder of stored inputs, given to the build.
    fs::copy_file(STAMPWRIGHT_HOSTILE_FILES "/mediainfo-runs-away.mov",
                  work.Path() / "MVI_0666.MOV");
    const Census before = TakeCensus(work.Path());
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(work.Path(), "--rename --time-from shot", ListOf(work.Path()));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    fs::remove(work.Path() / "list.txt");
    fs::remove(work.Path() / "report.txt");
    const Census after = TakeCensus(work.Path());
    // MediaInfoLib 23.04 runs away on this file and it falls back; 25.04 reads its 2008 date.
    const bool fellBack = Contains(run.report, "MVI_0666.MOV\"; its modification time is used.");
    const int named = CountRenamed(work.Path());
    Print({"movie that sends a metadata library away",
           "567-byte MOV found by fuzzing; stampwright-cli --rename --time-from shot", before.files,
           after.files, after.IntactAgainst(before),
           "exit " + std::to_string(run.status) + " after " + std::to_string(seconds.count()) +
               " s; the movie " +
               (fellBack ? "fell back to its modification time" : "was read by this library") +
               ", " + std::to_string(named) + " files named by their 2008 shooting times"},
          run.status == 0 && named == (fellBack ? 2 : 3) && after.IntactAgainst(before));
}

void OddNamesThroughTheChooser() {
    Scratch work;
    const std::vector<std::string> names = {"he said \"hi\" 1.jpg", "100% done 2.jpg",
                                            "line\nbreak 3.jpg", "tab\there 4.jpg"};
    std::vector<std::string> chosen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::ofstream(work.Path() / names[i]) << "photo " << i;
        chosen.push_back((work.Path() / names[i]).string());
    }
    const Census before = TakeCensus(work.Path());
    std::string list;
    std::string directory;
    // AddChosenPaths builds the list as the chooser would. directory is filled but not used here.
    AddChosenPaths(chosen, list, directory);
    PosixFileSystem fileSystem;
    const ReportText report = RunJobs(fileSystem, list);
    const Census after = TakeCensus(work.Path());
    // The name with a line feed must still exist under its old name, while the other three appear
    // in the report with their new names.
    const bool ok = Contains(report, "_MV_1.jpg") && Contains(report, "_MV_2.jpg") &&
                    Contains(report, "_MV_4.jpg") && fs::exists(work.Path() / "line\nbreak 3.jpg");
    Print({"names with quotes, percent signs, tabs and newlines",
           "picked through the chooser's path handling, renamed now", before.files, after.files,
           after.IntactAgainst(before),
           ok ? "renamed, except the name with a newline: its two halves are skipped"
              : "unexpected report"},
          ok && after.IntactAgainst(before));
}

void ProfileCase(const std::string& fault,
                 const std::function<fs::path(const fs::path&)>& makeProfile) {
    Scratch work;
    // Two photos beside the profile, whose survival is the row's only test.
    MakePhotos(work.Path() / "config", 2); // other files in the config folder must survive
    const fs::path profile = makeProfile(work.Path() / "config");
    const Census before = TakeCensus(work.Path() / "config");
    const AppSettings loaded = LoadSettings(profile);
    // Loading and saving run whatever the profile is, as at a program's start and exit.
    const bool saved = SaveSettings({"/pics/", "XY"}, profile);
    const Census after = TakeCensus(work.Path() / "config");
    // A profile that was a regular file is rewritten; nothing else in the folder may change.
    Census expected = before;
    if (saved && fs::is_regular_file(profile))
        expected = TakeCensus(work.Path() / "config");
    const int othersBefore = 2;
    int othersAfter = 0;
    // rfind with position 0 is a prefix test: only contents that begin with "photo ", the two made
    // above, are counted.
    for (const auto& [content, count] : after.namesPerContent)
        othersAfter += content.rfind("photo ", 0) == 0 ? count : 0;
    Print({fault, "LoadSettings, then SaveSettings at exit", before.files, after.files,
           othersAfter == othersBefore,
           "read initials \"" + loaded.cameraInitials.substr(0, 12) + "\", " +
               (saved ? "rewritten" : "not written, no message")},
          othersAfter == othersBefore);
}

} // namespace

int main(int argc, char** argv) {
    // Without a platform already set, Qt runs offscreen, so the report needs no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // QApplication is built before the argument count is checked, so it sees argv first and may
    // remove any Qt options it recognises.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: reliability_report PATH-TO-stampwright-cli\n");
        return 2;
    }
    SetCliPath(argv[1]);
    // UTC for this process and every child it starts, so names derived from file times do not
    // depend on the machine's zone.
    setenv("TZ", "UTC", 1);
    tzset();

    // One table row follows from each call below, in this order.
    std::printf("| fault or input | how it was tried | files before | files after | contents "
                "intact | result |\n");
    std::printf("|---|---|---:|---:|---|---|\n");
    TargetExistsInCli();
    TargetExistsInDesktop();
    ChangedBetweenLookupAndRename(true);
    ChangedBetweenLookupAndRename(false);
    // Five kill delays, from before the first rename is likely to happen to well into the run.
    for (const int milliseconds : {1, 5, 20, 60, 150})
        KilledMidRun(milliseconds);
    ResultsWindowClosedMidRun();
    WithoutNoReplace(false);
    WithoutNoReplace(true);
    OnFuseWithoutNoReplace();
    InjectedError(EACCES, "permission denied");
    InjectedError(EROFS, "read-only file system");
    InjectedError(ENOSPC, "no space left on device");

    HostileList(
        "20 MB list",
        "about 250,000 lines of missing paths after the three real ones, on standard input",
        [](const fs::path& photos) {
            std::string list = ListOf(photos);
            // Missing paths are added until the list reaches 20,000,000 bytes; the three real
            // photos come first, so all three must be renamed.
            for (int i = 0; list.size() < 20'000'000; ++i)
                list += photos.string() + "/missing_" + std::to_string(i) + "_" +
                        std::string(20, 'x') + ".jpg\n";
            return list;
        },
        3);
    HostileList(
        "NUL bytes and invalid UTF-8",
        "bytes 0xff 0xfe and a NUL in the list; the NUL ends the list",
        [](const fs::path& photos) {
            const std::string list = ListOf(photos);
            // second is where the second line begins: the bad bytes and the NUL go right after the
            // first photo, so only that one is expected to be renamed.
            const std::size_t second = list.find('\n') + 1;
            return list.substr(0, second) + "\xff\xfe\xc3\x28 bad\n" + std::string(1, '\0') +
                   list.substr(second);
        },
        1);
    HostileList(
        "paths of 4,096 bytes and more", "paths of 4,096 and 70,000 bytes beside the real ones",
        [](const fs::path& photos) {
            // A single name of 4,096 bytes under the folder, then a bare relative path of 70,000
            // bytes; the three real photos before them must still be renamed.
            return ListOf(photos) + photos.string() + "/" + std::string(4096, 'a') + "\n" +
                   std::string(70000, 'b') + "\n";
        },
        3);
    // An initial that would put a slash into the new name must leave every file where it was.
    HostileList(
        "initials with \"/\"", "--initials a/b: the new name would leave the folder",
        [](const fs::path& photos) { return ListOf(photos); }, 0, "--rename --initials a/b");
    HostileList(
        "initials \"..\" with a slash",
        "--initials ../x: the new name would climb out of the folder",
        [](const fs::path& photos) { return ListOf(photos); }, 0, "--rename --initials ../x");
    // ".." with no slash stays one file name, so all three are renamed.
    HostileList(
        "initials \"..\"", "--initials ..: one file name, renamed in place",
        [](const fs::path& photos) { return ListOf(photos); }, 3, "--rename --initials ..");
    OddNamesThroughTheChooser();
    ReportPathFaults();
    RunawayMovie();

    ProfileCase("profile of binary garbage", [](const fs::path& folder) {
        // The length of 20 makes std::string keep all the bytes, the leading NUL included.
        std::ofstream(folder / "p.INI", std::ios::binary)
            << std::string("\0\xff[Stampwright\x01]\n=\r\x80", 20);
        return folder / "p.INI";
    });
    ProfileCase("huge profile (30 MB)", [](const fs::path& folder) {
        // A single line with a 30,000,000-byte value; the row shows at most 12 characters of it.
        std::ofstream(folder / "p.INI")
            << "[StampwrightDefaults]\nCameraInitials=" << std::string(30'000'000, 'x') << "\n";
        return folder / "p.INI";
    });
    ProfileCase("profile is a directory", [](const fs::path& folder) {
        fs::create_directory(folder / "p.INI");
        return folder / "p.INI";
    });
    ProfileCase("profile is a FIFO (reading would block)", [](const fs::path& folder) {
        // No writer ever opens it, so LoadSettings must not block on it.
        mkfifo((folder / "p.INI").c_str(), 0600);
        return folder / "p.INI";
    });
    ProfileCase("profile cannot be written (its folder is a file)", [](const fs::path& folder) {
        // A regular file stands where the profile's folder should be, so the profile can be
        // neither read nor created.
        std::ofstream(folder / "not-a-folder") << "x";
        return folder / "not-a-folder" / "p.INI";
    });
    ReportUndoFaults();
    ReportWriteFaults();
    ReportDecoderFaults();
    // Failures counts the rows printed as not passing; any of them makes the exit status 1.
    return Failures() == 0 ? 0 : 1;
}
