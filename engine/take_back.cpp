#include "take_back.h"

#include "byte_patches.h"
#include "error_text.h"
#include "recorded_time_correction.h"
#include "report_lines.h"

#include <optional>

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

void AppendPutBackFailedLine(ReportText& report, std::string_view path, int error) {
    report.append("Could not put back the times recorded in \"");
    report.append(path);
    report.append("\" (");
    report.append(ErrorText(error));
    report.append("); it is left as this run wrote it.\r\n");
}

// The patches that put a movie's fields back, each field holding the bytes the run wrote (or
// the old ones, where a take-back stopped part-way); nothing when a field holds anything else.
std::optional<std::vector<BytePatch>> PatchesBack(FileSystem& fileSystem, const std::string& path,
                                                  const std::vector<BytePatch>& patches) {
    std::vector<BytePatch> back;
    for (const BytePatch& patch : patches) {
        std::string now;
        if (fileSystem.ReadPart(path, patch.offset, patch.newBytes.size(), now) != 0)
            return std::nullopt;
        if (now == patch.newBytes && now != patch.oldBytes)
            back.push_back({patch.offset, patch.newBytes, patch.oldBytes});
        else if (now != patch.oldBytes)
            return std::nullopt;
    }
    return back;
}

// Books a file's recorded times put back, or says why they could not be (`error`).
bool PutBack(int error, const JournalChange& change, ReportText& report, TakeBackCount& count) {
    if (error != 0) {
        AppendPutBackFailedLine(report, change.oldPath, error);
        ++count.left;
        return false;
    }
    AppendRecordedPutBackLine(report, change.oldPath);
    ++count.restored;
    return true;
}

// A movie patched in place keeps its identity (the run gave its time back), so it goes back
// while it has that identity and its fields hold what the run wrote. A patching cut short by
// a kill left the time of the kill: the same file, of the same size, is then enough, its
// fields holding the old bytes or the run's.
bool StillPatchable(const FileIdentity& now, const FileIdentity& before, bool made) {
    if (made)
        return now == before;
    return now.device == before.device && now.inode == before.inode && now.size == before.size;
}

bool TakeBackPatches(const JournalChange& change, FileSystem& fileSystem, ReportText& report,
                     TakeBackCount& count) {
    const FileIdentity& before = change.identity;
    const FileStatus now = fileSystem.Lookup(change.oldPath);
    const std::optional<std::vector<BytePatch>> back =
        now.found && StillPatchable(now.identity, before, change.made)
            ? PatchesBack(fileSystem, change.oldPath, change.written->patches)
            : std::nullopt;
    if (!back) {
        AppendLeftLine(report, change.oldPath,
                       now.found ? "it is no longer the file whose recorded times this run wrote"
                                 : "no file is there any more");
        ++count.left;
        return false;
    }
    if (back->empty())
        return true; // never patched
    return PutBack(fileSystem.PatchInPlace(change.oldPath, *back, before.modifiedSeconds,
                                           before.modifiedNanoseconds),
                   change, report, count);
}

// A photo the run replaced by a corrected copy gets its old bytes back the same way: a new
// copy, checked on disk, replaces it while it is still the copy the run wrote.
int RewriteBack(const JournalChange& change, FileSystem& fileSystem) {
    const RecordedWrite& write = *change.written;
    std::string content;
    int error = fileSystem.ReadPart(change.oldPath, 0, write.after.size + 1, content);
    const std::optional<std::string> old =
        error == 0 ? Reverted(content, write.patches) : std::nullopt;
    if (error != 0 || !old || old->size() != change.identity.size)
        return error != 0 ? error : EILSEQ;
    const std::string copy = CorrectedCopyPath(change.oldPath);
    FileIdentity written;
    error = fileSystem.WriteNewFile(copy, *old, change.identity.modifiedSeconds,
                                    change.identity.modifiedNanoseconds, written, {});
    if (error != 0)
        return error;
    const FileStatus now = fileSystem.Lookup(change.oldPath);
    error = now.found && now.identity == write.after ? fileSystem.Replace(copy, change.oldPath)
                                                     : EAGAIN;
    if (error != 0)
        fileSystem.Remove(copy);
    else
        fileSystem.FlushFolder(change.oldPath); // put back for good; already done either way
    return error;
}

// A kill between writing a photo's corrected copy and putting it in place leaves the copy
// beside the photo; it goes while it is the very copy the run wrote.
void RemoveCopyLeft(const JournalChange& change, FileSystem& fileSystem) {
    const std::string copy = CorrectedCopyPath(change.oldPath);
    const FileStatus left = fileSystem.Lookup(copy);
    if (left.found && left.identity == change.written->after)
        fileSystem.Remove(copy);
}

bool TakeBackRewrite(const JournalChange& change, FileSystem& fileSystem, ReportText& report,
                     TakeBackCount& count) {
    const FileStatus now = fileSystem.Lookup(change.oldPath);
    if (now.found && now.identity == change.identity) {
        RemoveCopyLeft(change, fileSystem);
        return true; // never replaced
    }
    if (!now.found || now.identity != change.written->after) {
        AppendLeftLine(report, change.oldPath,
                       now.found ? "it is no longer the file whose recorded times this run wrote"
                                 : "no file is there any more");
        ++count.left;
        return false;
    }
    return PutBack(RewriteBack(change, fileSystem), change, report, count);
}

bool TakeBackWrite(const JournalChange& change, FileSystem& fileSystem, ReportText& report,
                   TakeBackCount& count) {
    const FileIdentity& after = change.written->after;
    const bool inPlace =
        after.device == change.identity.device && after.inode == change.identity.inode;
    return inPlace ? TakeBackPatches(change, fileSystem, report, count)
                   : TakeBackRewrite(change, fileSystem, report, count);
}

} // namespace

bool TakeBackChange(JournalChange& change, FileSystem& fileSystem, ReportText& report,
                    TakeBackCount& count) {
    if (change.failed || change.takenBack)
        return false;
    const bool back = change.written       ? TakeBackWrite(change, fileSystem, report, count)
                      : change.newModified ? TakeBackTime(change, fileSystem, report, count)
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
