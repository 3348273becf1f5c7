/*
 * Writes and reads the undo journal as text: a format line, a run line with the start time and
 * escaped run folder, then tab-separated lines for renames (R), time changes (T) and byte writes
 * (W). Camera lines, outcome lines ("failed", "made") that follow their change directly, and
 * "back" lines that name a change by its line number are mixed in. Every path and byte field goes
 * through AppendEscaped, so tabs and newlines never appear raw. ParseJournal reads only
 * newline-terminated lines, leaves out damaged or refused ones with a note in problems, and
 * applies the later marks once all changes are known.
 */
#include "journal_text.h"

#include "split_fields.h"

#include <algorithm>
#include <charconv>

namespace stampwright {
namespace {

constexpr std::string_view kFormatLine = "stampwright undo journal 1";
constexpr std::string_view kRunTag = "run";
constexpr std::string_view kChangeTag = "R";
constexpr std::string_view kTimeTag = "T";
constexpr std::string_view kCameraTag = "camera";
constexpr std::string_view kWriteTag = "W";
constexpr std::size_t kIdentityFields = 5;
constexpr std::size_t kPatchFields = 3; // offset, old bytes, new bytes
constexpr std::string_view kFailedTag = "failed";
constexpr std::string_view kMadeTag = "made";
constexpr std::string_view kTakenBackTag = "back";
// Written by earlier versions once a run was taken back, whatever was left.
constexpr std::string_view kWholeRunUndoneTag = "undone";

constexpr char kHexDigits[] = "0123456789abcdef";

// Accepts only text that is wholly one number: empty text, a trailing character or an out-of-range
// value fails, so "12x" is rejected rather than read as 12.
template <class Number> bool ParseNumber(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

template <class Number> void AppendNumber(std::string& out, Number value) {
    // Twenty-four characters hold any 64-bit integer with its sign. Each number is written with
    // its own leading tab, so fields chain without a separate separator step.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.push_back('\t');
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// With an empty tag, as for a write's second identity, the five numbers simply continue the
// current line.
void AppendIdentity(std::string& out, std::string_view tag, const FileIdentity& identity) {
    out.append(tag);
    AppendNumber(out, identity.device);
    AppendNumber(out, identity.inode);
    AppendNumber(out, identity.size);
    AppendNumber(out, identity.modifiedSeconds);
    AppendNumber(out, identity.modifiedNanoseconds);
}

// Only lowercase digits are accepted, matching kHexDigits, so an uppercase escape makes Unescape
// fail.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string_view FolderOf(std::string_view path) {
    // With no slash, rfind gives npos, which plus one wraps to zero, so the folder is empty; for
    // "/a/b" it is "/a/".
    return path.substr(0, path.rfind('/') + 1);
}

// Why a change may not be taken back as written; empty when it may. A journal edited by hand
// must not be able to move a file into another folder or to a name that is no file name.
std::string_view Refusal(const JournalChange& change) {
    for (std::string_view path :
         {std::string_view(change.oldPath), std::string_view(change.newPath)}) {
        // A path ending in a slash yields an empty name and is refused.
        const std::string_view name = path.substr(path.rfind('/') + 1);
        if (path.empty() || path.front() != '/')
            return "a path is not absolute";
        if (name.empty() || name == "." || name == "..")
            return "a path names no file";
    }
    // Folders are compared up to and including the last slash, so a new path in a subfolder, such
    // as "/a/b/x" against "/a/x", is refused.
    if (FolderOf(change.oldPath) != FolderOf(change.newPath))
        return "its old and new names lie in different folders";
    return {};
}

// The five identity fields from fields[first] on.
bool ParseIdentityAt(const std::vector<std::string_view>& fields, std::size_t first,
                     FileIdentity& id) {
    return fields.size() >= first + kIdentityFields && ParseNumber(fields[first], id.device) &&
           ParseNumber(fields[first + 1], id.inode) && ParseNumber(fields[first + 2], id.size) &&
           ParseNumber(fields[first + 3], id.modifiedSeconds) &&
           ParseNumber(fields[first + 4], id.modifiedNanoseconds);
}

bool ParseIdentity(const std::vector<std::string_view>& fields, FileIdentity& id) {
    // Exactly eight fields: the tag, five identity numbers and two more, which R and T lines fill
    // with two paths, or with a new time and a path.
    return fields.size() == 8 && ParseIdentityAt(fields, 1, id);
}

// "W", identity before, identity after, path, the number of patches, then each patch.
bool ParseWrite(const std::vector<std::string_view>& fields, JournalChange& change) {
    // Fields 0 to 12 are the tag, the two identities starting at 1 and 6, the path at 11 and the
    // patch count at 12, and patches start at 13. With a count of 2 the line must have exactly 13
    // + 2 × 3 = 19 fields, which the quotient and remainder checks together require.
    constexpr std::size_t kPatchesFrom = 2 + 2 * kIdentityFields + 1;
    RecordedWrite write;
    std::size_t count = 0;
    if (fields.size() < kPatchesFrom || !ParseIdentityAt(fields, 1, change.identity) ||
        !ParseIdentityAt(fields, 1 + kIdentityFields, write.after) ||
        !Unescape(fields[kPatchesFrom - 2], change.oldPath) ||
        !ParseNumber(fields[kPatchesFrom - 1], count) ||
        (fields.size() - kPatchesFrom) / kPatchFields != count ||
        (fields.size() - kPatchesFrom) % kPatchFields != 0)
        return false;
    write.patches.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kPatchesFrom + i * kPatchFields;
        BytePatch& patch = write.patches[i];
        if (!ParseNumber(fields[at], patch.offset) || !Unescape(fields[at + 1], patch.oldBytes) ||
            !Unescape(fields[at + 2], patch.newBytes))
            return false;
    }
    // A write changes bytes, not the name, so both paths are the same.
    change.newPath = change.oldPath;
    change.written = std::move(write);
    return true;
}

bool ParseChange(const std::vector<std::string_view>& fields, JournalChange& change) {
    // W lines are tried first because their field count varies; any tag other than R, T or W fails
    // below.
    if (fields[0] == kWriteTag)
        return ParseWrite(fields, change);
    if (!ParseIdentity(fields, change.identity))
        return false;
    if (fields[0] == kChangeTag)
        return Unescape(fields[6], change.oldPath) && Unescape(fields[7], change.newPath);
    TimeValue newModified = 0;
    if (fields[0] != kTimeTag || !ParseNumber(fields[6], newModified) ||
        !Unescape(fields[7], change.oldPath))
        return false;
    change.newPath = change.oldPath;
    change.newModified = newModified;
    return true;
}

// What the lines after the changes say about them, applied once every change is known.
struct LaterMarks {
    std::vector<std::size_t> takenBack; // line numbers of changes
    bool wholeRunUndone = false;
};

// A "failed" or "made" line belongs to the change on the line just before it.
bool MarkOutcome(std::size_t number, const std::vector<std::string_view>& fields,
                 JournalContents& contents) {
    if (contents.changes.empty() || contents.changes.back().line + 1 != number)
        return false;
    JournalChange& change = contents.changes.back();
    int errorNumber = 0;
    // The error number must parse but is not kept; "made" needs a recorded write to belong to.
    if (fields[0] == kMadeTag && fields.size() == 1 && change.written)
        change.made = true;
    else if (fields[0] == kFailedTag && fields.size() == 2 && ParseNumber(fields[1], errorNumber))
        change.failed = true;
    else
        return false;
    return true;
}

void ParseBodyLine(std::size_t number, std::string_view line, JournalContents& contents,
                   LaterMarks& marks) {
    const std::vector<std::string_view> fields = SplitFields(line, '\t');
    const std::string where = "line " + std::to_string(number);
    if (fields[0] == kWholeRunUndoneTag) {
        marks.wholeRunUndone = true;
        return;
    }
    std::size_t changeLine = 0;
    // A "back" line with the wrong fields falls through to ParseChange, fails there and is
    // reported damaged.
    if (fields[0] == kTakenBackTag && fields.size() == 2 && ParseNumber(fields[1], changeLine)) {
        marks.takenBack.push_back(changeLine);
        return;
    }
    if (fields[0] == kCameraTag) {
        std::string camera;
        if (fields.size() == 2 && Unescape(fields[1], camera))
            contents.cameras.push_back(std::move(camera));
        else
            contents.problems.push_back(where + " is damaged; it was left out");
        return;
    }
    if (fields[0] == kFailedTag || fields[0] == kMadeTag) {
        if (!MarkOutcome(number, fields, contents))
            contents.problems.push_back(where + " is damaged; it was left out");
        return;
    }
    JournalChange change;
    change.line = number;
    // A change belongs to the last camera line read before it; a change before any camera line
    // keeps its default camera.
    if (!contents.cameras.empty())
        change.camera = contents.cameras.size() - 1;
    if (!ParseChange(fields, change)) {
        contents.problems.push_back(where + " is damaged; it was left out");
        return;
    }
    if (const std::string_view refusal = Refusal(change); !refusal.empty()) {
        contents.problems.push_back(where + " was refused: " + std::string(refusal));
        return;
    }
    // Changes are pushed in file order, so their line numbers ascend, which the binary search in
    // ApplyMarks relies on.
    contents.changes.push_back(std::move(change));
}

void ApplyMarks(const LaterMarks& marks, JournalContents& contents) {
    // Failed changes are never marked taken back, neither by the whole-run mark nor by a back
    // line.
    for (JournalChange& change : contents.changes)
        change.takenBack = marks.wholeRunUndone && !change.failed;
    for (const std::size_t line : marks.takenBack) {
        // A back line naming a line that holds no accepted change, such as a damaged or refused
        // one, finds no match and is ignored.
        const auto change = std::lower_bound(
            contents.changes.begin(), contents.changes.end(), line,
            [](const JournalChange& change, std::size_t number) { return change.line < number; });
        if (change != contents.changes.end() && change->line == line && !change->failed)
            change->takenBack = true;
    }
}

bool ParseRunLine(std::string_view line, JournalContents& contents) {
    const std::vector<std::string_view> fields = SplitFields(line, '\t');
    return fields.size() == 3 && fields[0] == kRunTag && ParseNumber(fields[1], contents.started) &&
           Unescape(fields[2], contents.runFolder);
}

} // namespace

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Backslashes are doubled, and control bytes and DEL become a lowercase \x escape with two
        // hex digits, so the field and line separators never appear raw: a tab (0x09) is written
        // as \x09.
        if (c == '\\') {
            out.append("\\\\");
        } else if (byte < 0x20 || byte == 0x7f) {
            out.append("\\x");
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
}

// Reverses AppendEscaped; a backslash that starts neither a doubled backslash nor a complete
// lowercase \x escape, including one at the very end, makes the field invalid.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
                   HexValue(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3])));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

std::string JournalHead(TimeValue started, std::string_view runFolder) {
    std::string head(kFormatLine);
    head.append("\n");
    head.append(kRunTag);
    head.append("\t" + std::to_string(started) + "\t");
    AppendEscaped(head, runFolder);
    head.append("\n");
    return head;
}

void AppendChangeLine(std::string& out, const FileIdentity& identity, std::string_view oldPath,
                      std::string_view newPath) {
    AppendIdentity(out, kChangeTag, identity);
    out.push_back('\t');
    AppendEscaped(out, oldPath);
    out.push_back('\t');
    AppendEscaped(out, newPath);
    out.push_back('\n');
}

void AppendTimeChangeLine(std::string& out, const FileIdentity& identity, std::string_view path,
                          TimeValue newModified) {
    AppendIdentity(out, kTimeTag, identity);
    AppendNumber(out, newModified);
    out.push_back('\t');
    AppendEscaped(out, path);
    out.push_back('\n');
}

void AppendCameraLine(std::string& out, std::string_view camera) {
    out.append(kCameraTag);
    out.push_back('\t');
    AppendEscaped(out, camera);
    out.push_back('\n');
}

void AppendWriteLine(std::string& out, const FileIdentity& identity, std::string_view path,
                     const RecordedWrite& write) {
    AppendIdentity(out, kWriteTag, identity);
    AppendIdentity(out, "", write.after);
    out.push_back('\t');
    AppendEscaped(out, path);
    // The count comes before the patches so a reader can check the field total; each patch is an
    // offset and two escaped byte strings.
    AppendNumber(out, write.patches.size());
    for (const BytePatch& patch : write.patches) {
        AppendNumber(out, patch.offset);
        out.push_back('\t');
        AppendEscaped(out, patch.oldBytes);
        out.push_back('\t');
        AppendEscaped(out, patch.newBytes);
    }
    out.push_back('\n');
}

std::string FailedLine(int errorNumber) {
    return std::string(kFailedTag) + "\t" + std::to_string(errorNumber) + "\n";
}

std::string MadeLine() {
    return std::string(kMadeTag) + "\n";
}

void AppendTakenBackLine(std::string& out, std::size_t changeLine) {
    out.append(kTakenBackTag);
    // Names the change by the line it was written on, counted from one, as ParseJournal counts.
    AppendNumber(out, changeLine);
    out.push_back('\n');
}

JournalContents ParseJournal(std::string_view text) {
    JournalContents contents;
    // With no newline at all, rfind gives npos and completeBytes is zero; otherwise it ends just
    // after the last full line, so a trailing line without its newline is neither counted nor
    // parsed.
    contents.completeBytes = text.rfind('\n') + 1;
    std::size_t number = 0;
    LaterMarks marks;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++number;
        if (number == 1 && line != kFormatLine)
            break;
        if (number == 2)
            contents.valid = ParseRunLine(line, contents);
        else if (number > 2 && contents.valid)
            ParseBodyLine(number, line, contents, marks);
        if (number >= 2 && !contents.valid)
            break;
    }
    if (!contents.valid)
        contents.problems.push_back("it is not an undo journal, or its first lines are damaged");
    ApplyMarks(marks, contents);
    return contents;
}

} // namespace stampwright
