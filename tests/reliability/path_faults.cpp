/*
 * Runs stampwright-cli's rename on one set of awkward names in three ways: as quoted arguments, as
 * a NUL-separated list on standard input, and as a shell script that the tool writes and sh then
 * runs. Each way prints one report row. PathScene builds a fresh scratch folder for each run,
 * holding the named files, one path of about 4,000 bytes, and decoys that carry the pieces a wrong
 * cut of a name would give. Finish then checks that every named file and no other got a new name,
 * that no file named "pwned" appeared, and that the census shows every content intact.
 */
#include "path_faults.h"

#include "census.h"
#include "report_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace stampwright::reliability {
namespace {

// Names a list or a shell would take apart, each beside the files a wrong cut would reach.
const std::vector<std::string> kNamed = {
    " a1.jpg",   "b2.jpg ",     "x3\ny3.jpg",          "c\r4.jpg",      "\tt5.jpg",
    "q'6\".jpg", "$HOME 7.jpg", "`touch pwned` 8.jpg", "\x80\xff 9.jpg"};
// The pieces a wrong cut would give: " a1.jpg" trimmed becomes "a1.jpg", "x3\ny3.jpg" split at its
// line feed becomes "x3" and "y3.jpg", "c\r4.jpg" split at CR becomes "c" and "4.jpg", and
// "\tt5.jpg" trimmed becomes "t5.jpg".
const std::vector<std::string> kDecoys = {"a1.jpg", "b2.jpg", "x3",    "y3.jpg",
                                          "c",      "4.jpg",  "t5.jpg"};

// Every byte quoted for /bin/sh.
std::string Quoted(const std::string& text) {
    // A single quote cannot appear inside single quotes, so each one closes the quoting, is
    // escaped, and reopens it: q'6 becomes 'q'\''6'. Every other byte, a line feed included, is
    // literal inside the quotes.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct PathScene {
    Scratch work;
    fs::path photos = work.Path() / "photos";
    std::vector<std::string> paths; // of the named files

    PathScene() {
        fs::create_directories(photos);
        std::string deep = photos.string();
        // Folders named with 200 'd's are added until the path reaches at least 3,980 bytes, which
        // leaves it between 3,980 and 4,180 bytes before the file name. Each component stays short
        // enough to be a valid name.
        while (deep.size() < 3980)
            deep += "/" + std::string(200, 'd');
        fs::create_directories(deep);
        for (const std::string& name : kNamed)
            paths.push_back((photos / name).string());
        paths.push_back(deep + "/long 10.jpg");
        // Each named file holds its own path, so every content is distinct and the census can
        // follow it to its new name.
        for (const std::string& path : paths)
            Write(path, path);
        for (const std::string& name : kDecoys)
            Write(photos / name, "decoy " + name);
    }

    // A photo of 2008, as the census counts renamed ones by their names' year.
    static void Write(const fs::path& path, const std::string& content) {
        std::ofstream(path) << content;
        const timespec times[2] = {{1215876482, 0}, {1215876482, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    // The named files' paths as find -print0 writes them.
    std::string NulList() const {
        std::string list;
        for (const std::string& path : paths)
            list += path + '\0';
        return list;
    }

    // Every named file has a new name, and no decoy does.
    bool OnlyTheNamedRenamed() const {
        // A named path that still exists was never renamed.
        for (const std::string& path : paths)
            if (fs::exists(path))
                return false;
        for (const std::string& name : kDecoys)
            if (!fs::exists(photos / name))
                return false;
        return CountRenamed(photos) == static_cast<int>(kNamed.size());
    }
};

void Finish(const PathScene& scene, const Census& before, const std::string& fault,
            const std::string& how, const std::string& result, bool ok) {
    const Census after = TakeCensus(scene.photos);
    const bool exact = scene.OnlyTheNamedRenamed();
    // A name whose backtick part a shell ran would leave a "pwned" file in the folder it ran from,
    // so both candidate folders are checked.
    const bool ran = fs::exists(scene.work.Path() / "pwned") || fs::exists(scene.photos / "pwned");
    Print({fault, how, before.files, after.files, after.IntactAgainst(before),
           result + (exact ? "; each named file renamed, no other" : "; wrong files renamed") +
               (ran ? "; a name was run" : "")},
          ok && exact && !ran && after.IntactAgainst(before));
}

void Arguments() {
    PathScene scene;
    const Census before = TakeCensus(scene.photos);
    // "--" ends the options, so no path that follows can be taken for one.
    std::string arguments = "--rename --";
    for (const std::string& path : scene.paths)
        arguments += " " + Quoted(path);
    const CliRun run = RunCli(scene.work.Path(), arguments, "");
    Finish(scene, before, "names a list would cut, as arguments",
           "blanks at either end, line feed, CR, tab, quotes, $, backticks, 0x80-0xff, a "
           "4,000-byte path; stampwright-cli --rename PATH...",
           "exit " + std::to_string(run.status), run.status == 0);
}

void NulSeparated() {
    PathScene scene;
    const Census before = TakeCensus(scene.photos);
    const CliRun run = RunCli(scene.work.Path(), "--rename -0", scene.NulList());
    Finish(scene, before, "the same names, NUL-separated",
           "find -print0 piped to stampwright-cli --rename -0",
           "exit " + std::to_string(run.status), run.status == 0);
}

void ShellScript() {
    PathScene scene;
    const Census before = TakeCensus(scene.photos);
    // This run must only write a script; the census and the count taken just after it must show
    // nothing renamed.
    const CliRun script = RunCli(scene.work.Path(), "--script sh -0", scene.NulList());
    const Census unchanged = TakeCensus(scene.photos);
    const bool untouched = unchanged.files == before.files && unchanged.IntactAgainst(before) &&
                           CountRenamed(scene.photos) == 0;
    const Scratch fresh;
    // The tool's output is the script. It runs from a folder that has nothing to do with the
    // photos, so it renames them only if its paths do not depend on the current folder.
    std::ofstream(fresh.Path() / "rename.sh") << script.report;
    const std::string command = "cd " + Quoted(fresh.Path().string()) + " && sh rename.sh";
    // system returns the raw wait status, so 0 means sh exited with 0.
    const int status = std::system(command.c_str());
    Finish(scene, before, "the same names in a shell script",
           "stampwright-cli --script sh -0, then sh runs the script in a fresh folder",
           std::string(untouched ? "nothing touched by the tool" : "the tool touched files") +
               "; script exit " + std::to_string(status),
           script.status == 0 && status == 0 && untouched);
}

} // namespace

// Each case builds its own scene and prints its own row.
void ReportPathFaults() {
    Arguments();
    NulSeparated();
    ShellScript();
}

} // namespace stampwright::reliability
