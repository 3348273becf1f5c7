#include "take_back.h"

#include "report_lines.h"

namespace stampwright {
namespace {

std::string_view NameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

void AppendLeftLine(ReportText& report, std::string_view path, std::string_view why) {
    report.append("Left \"");
    report.append(path);
    report.append("\" as it is: ");
    report.append(why);
    report.append(".\r\n");
}

void AppendGoneLine(ReportText& report, std::string_view oldPath, std::string_view newPath) {
    report.append("Could not take back \"");
    report.append(oldPath);
    report.append("\": it is no longer at \"");
    report.append(newPath);
    report.append("\", where this run put it.\r\n");
}

bool IsStill(FileSystem& fileSystem, const std::string& path, const FileIdentity& identity) {
    const FileStatus status = fileSystem.Lookup(path);
    return status.found && status.identity == identity;
}

// A time given by --set-times goes back while the file is as that run left it. True when the
// file has its old time again.
bool TakeBackTime(const JournalChange& change, FileSystem& fileSystem, ReportText& report,
                  TakeBackCount& count) {
    const FileIdentity& before = change.identity;
    FileIdentity after = before;
    after.modifiedSeconds = *change.newModified;
    after.modifiedNanoseconds = 0;
    const FileStatus now = fileSystem.Lookup(change.oldPath);
    if (now.found && now.identity == before)
        return true; // never changed
    if (!now.found || now.identity != after) {
        AppendLeftLine(report, change.oldPath,
                       now.found ? "its time or content changed after this run"
                                 : "no file is there any more");
        ++count.left;
        return false;
    }
    const int error = fileSystem.SetModificationTime(change.oldPath, before.modifiedSeconds,
                                                     before.modifiedNanoseconds);
    if (error != 0) {
        AppendTimeFailedLine(report, change.oldPath, error);
        ++count.left;
        return false;
    }
    AppendTimeSetBackLine(report, change.oldPath, before.modifiedSeconds);
    ++count.restored;
    return true;
}

// True when the file has its old name again.
bool TakeBackRename(const JournalChange& change, FileSystem& fileSystem, ReportText& report,
                    TakeBackCount& count) {
    const FileStatus atNewPath = fileSystem.Lookup(change.newPath);
    if (atNewPath.found && atNewPath.identity == change.identity) {
        const int error = fileSystem.RenameWithoutReplacing(change.newPath, change.oldPath);
        if (error == 0) {
            AppendRenamedLine(report, change.newPath, NameOf(change.oldPath));
            ++count.restored;
            return true;
        }
        AppendFailedLine(report, change.newPath, change.oldPath, error);
    } else if (IsStill(fileSystem, change.oldPath, change.identity)) {
        return true; // never renamed
    } else if (atNewPath.found) {
        AppendLeftLine(report, change.newPath,
                       "it is no longer the file this run renamed from \"" + change.oldPath + "\"");
    } else {
        AppendGoneLine(report, change.oldPath, change.newPath);
    }
    ++count.left;
    return false;
}

} // namespace

bool TakeBackChange(JournalChange& change, FileSystem& fileSystem, ReportText& report,
                    TakeBackCount& count) {
    if (change.failed || change.takenBack)
        return false;
    const bool back = change.newModified ? TakeBackTime(change, fileSystem, report, count)
                                         : TakeBackRename(change, fileSystem, report, count);
    if (back) {
        change.takenBack = true;
        count.nowTakenBack.push_back(change.line);
    }
    return back;
}

TakeBackCount TakeBackRun(JournalContents& run, FileSystem& fileSystem, ReportText& report) {
    TakeBackCount count;
    for (auto change = run.changes.rbegin(); change != run.changes.rend(); ++change)
        TakeBackChange(*change, fileSystem, report, count);
    return count;
}

} // namespace stampwright
