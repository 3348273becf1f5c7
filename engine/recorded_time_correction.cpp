#include "recorded_time_correction.h"

#include "byte_patches.h"
#include "error_text.h"
#include "isolated_call.h"
#include "jpeg_head.h"
#include "path_parts.h"
#include "report_lines.h"
#include "shifted_time_text.h"
#include "undo_journal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

constexpr std::size_t kHeadBytes = 64;
// exiv2 runs in a copy of this process, kept from photo to photo, so that a photo that
// crashes or hangs it costs only that photo (and a new copy); its answer is the rewritten
// photo or head.
constexpr std::chrono::seconds kPhotoPatience{30};
constexpr std::size_t kMetadataGrowth = 16u << 20;
// What a JPEG's head may grow by in place before its buffer has to move.
constexpr std::size_t kHeadGrowth = 64u << 10;
// How much of the next photo is read first to rewrite it ahead: a camera's JPEG head (its
// metadata, maker notes and thumbnail) fits; for anything else the whole photo is read.
constexpr std::size_t kAheadBytes = 128u << 10;

std::string ErrorWhy(int error) {
    return std::string(ErrorText(error));
}

// What the isolated copy answers a request with: the time change, then the photo.
std::string RewriteRequested(RecordedTimeWriter& writer, std::string_view request) {
    std::int32_t offset = 0;
    if (request.size() < sizeof offset)
        return "-";
    std::memcpy(&offset, request.data(), sizeof offset);
    std::string why;
    std::string shifted = writer.ShiftPhoto(request.substr(sizeof offset), offset, why);
    return shifted.empty() ? "-" + why : "+" + shifted;
}

std::string RewriteRequest(std::string_view photo, std::int32_t offset) {
    std::string request(reinterpret_cast<const char*>(&offset), sizeof offset);
    request.append(photo);
    return request;
}

std::size_t AnswerBound(std::string_view photo) {
    return photo.size() + kMetadataGrowth;
}

// The rewritten photo or head the isolated copy answered; empty with `problem`. `ended` is
// false when the copy crashed or ran out of time rather than answering.
std::string Answered(std::optional<std::string> answer, std::string& problem, bool& ended) {
    ended = answer && !answer->empty();
    if (!ended) {
        problem = "reading its metadata failed or took too long";
        return {};
    }
    if (answer->front() == '-') {
        problem = answer->substr(1);
        return {};
    }
    return answer->substr(1);
}

// A JPEG keeps all its metadata in its head, before the compressed picture, and a rewrite
// copies the picture and whatever follows it unchanged; so only the head goes through exiv2
// and the isolated copy, and the original's own bytes follow the rewritten head. That is the
// whole photo's rewrite byte for byte, at the cost of its head alone. The head runs up to and
// including the first start-of-scan segment; nothing when it cannot be cut cleanly.
std::optional<std::string_view> JpegHead(std::string_view photo) {
    const std::optional<std::vector<JpegSegment>> segments = JpegHeadSegments(photo);
    if (!segments)
        return std::nullopt;
    return photo.substr(0, segments->back().at + segments->back().size);
}

// The picture data may follow a rewritten head only where that head ends with the original's
// start-of-scan segment, to which the data belongs.
bool EndsAsHead(std::string_view head, std::string_view shifted) {
    const std::optional<std::vector<JpegSegment>> before = JpegHeadSegments(head);
    const std::optional<std::vector<JpegSegment>> after = JpegHeadSegments(shifted);
    return before && after && after->back().at + after->back().size == shifted.size() &&
           shifted.ends_with(head.substr(before->back().at));
}

// A multi-picture JPEG's later pictures, after the first one's end, are found by offsets
// counted from inside its MPF segment; a rewrite that moved that segment nearer to or farther
// from the picture data would lose them.
bool KeepsLaterPictures(std::string_view original, std::string_view shifted) {
    const std::optional<std::vector<JpegSegment>> before = JpegHeadSegments(original);
    if (!before)
        return true;
    const std::vector<PlacedBytes> index = MultiPictureSegments(original, *before);
    if (index.empty())
        return true;
    const std::optional<std::vector<JpegSegment>> after = JpegHeadSegments(shifted);
    return after && MultiPictureSegments(shifted, *after) == index;
}

constexpr const char* kLosesLaterPictures = "rewriting would lose the pictures after its first one";

// The text form the check compares a recorded time in.
std::string TimeText(const RecordedTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

} // namespace

std::string CorrectedCopyPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".stampwright-new";
}

RecordedTimeCorrection::RecordedTimeCorrection(FileSystem& fileSystem, RecordedTimeWriter& writer,
                                               RecordedTimeReader* checkReader)
    : m_fileSystem(fileSystem), m_writer(writer), m_checkReader(checkReader),
      m_rewriter(
          [&writer](std::string_view request) { return RewriteRequested(writer, request); }) {}

RecordedTimeCorrection::~RecordedTimeCorrection() {
    for (const auto& [folder, photo] : m_replacedIn)
        m_fileSystem.FlushFolder(photo);
}

CorrectionOutcome RecordedTimeCorrection::Process(const RenameJob& job, ReportText& report) {
    const std::string& path = job.path;
    // Jobs come in the order announced, but some never come (their renaming could not
    // start): those announced before this one are passed over with it.
    const auto announced =
        std::find_if(m_announced.begin(), m_announced.end(),
                     [&](const Announced& coming) { return coming.path == path; });
    if (announced != m_announced.end())
        m_announced.erase(m_announced.begin(), std::next(announced));
    const FileStatus status = m_fileSystem.Lookup(path);
    if (!status.found) {
        AppendSkippingLine(report, path);
        return CorrectionOutcome::Skipped;
    }
    WriteWay way = WriteWay::None;
    if (const CorrectionOutcome told = WayOfFile(path, way, report);
        told != CorrectionOutcome::Written)
        return told;
    return way == WriteWay::WholePhoto ? WritePhoto(path, status.identity, job.offset, report)
                                       : PatchMovie(path, status.identity, job.offset, report);
}

// A photo can be told to be correctable only by rewriting it, so a preview promises only
// what its format allows; a movie's patches are cheap to plan, so a damaged one is named.
CorrectionOutcome RecordedTimeCorrection::Foresee(const RenameJob& job, ReportText& report) {
    const FileStatus status = m_fileSystem.Lookup(job.path);
    if (!status.found)
        return CorrectionOutcome::Skipped;
    WriteWay way = WriteWay::None;
    CorrectionOutcome outcome = WayOfFile(job.path, way, report);
    if (outcome == CorrectionOutcome::Written && way == WriteWay::MovieHeaders)
        MoviePatches(job.path, status.identity.size, job.offset, outcome, report);
    if (outcome == CorrectionOutcome::Written)
        AppendRecordedForeseenLine(report, job.path);
    return outcome;
}

CorrectionOutcome RecordedTimeCorrection::WayOfFile(const std::string& path, WriteWay& way,
                                                    ReportText& report) {
    std::string head;
    if (const int error = m_fileSystem.ReadPart(path, 0, kHeadBytes, head); error != 0) {
        AppendRecordedFailedLine(report, path, ErrorWhy(error));
        return CorrectionOutcome::Failed;
    }
    std::string why;
    way = m_writer.WayOf(head, why);
    if (way != WriteWay::None)
        return CorrectionOutcome::Written;
    AppendRecordedNotWritableLine(report, path, why);
    return CorrectionOutcome::NotWritable;
}

void RecordedTimeCorrection::WillCorrect(std::string_view path, std::int32_t offset) {
    m_announced.push_back({std::string(path), offset});
}

bool RecordedTimeCorrection::Ready(std::string_view path) {
    if (m_rewriter.PostedRequest().empty() && !m_announced.empty() &&
        m_announced.front().path == path)
        PostNextPhoto();
    return m_rewriter.Answered();
}

void RecordedTimeCorrection::PostNextPhoto() {
    if (m_announced.empty())
        return;
    const Announced& next = m_announced.front();
    std::string photo;
    std::string why;
    if (m_fileSystem.ReadPart(next.path, 0, kAheadBytes, photo) != 0 ||
        m_writer.WayOf(std::string_view(photo).substr(0, kHeadBytes), why) != WriteWay::WholePhoto)
        return;
    std::optional<std::string_view> head = JpegHead(photo);
    // A photo without a JPEG's head in what was read, a raw most often, is rewritten whole.
    if (!head && photo.size() == kAheadBytes) {
        const FileStatus status = m_fileSystem.Lookup(next.path);
        if (!status.found || m_fileSystem.ReadPart(next.path, 0, status.identity.size, photo) != 0)
            return;
        head = JpegHead(photo);
    }
    const std::string_view sent = head.value_or(photo);
    m_rewriter.Post(RewriteRequest(sent, next.offset), kPhotoPatience, AnswerBound(sent));
}

std::string RecordedTimeCorrection::Shifted(std::string_view photo, std::int32_t offset,
                                            std::string& problem, bool& ended) {
    // What was sent ahead counts only where it was these very bytes and time change.
    const std::string_view posted = m_rewriter.PostedRequest();
    const bool sentAhead = posted.size() == sizeof offset + photo.size() &&
                           posted.starts_with(RewriteRequest({}, offset)) &&
                           posted.substr(sizeof offset) == photo;
    return Answered(sentAhead ? m_rewriter.Await()
                              : m_rewriter.Call(RewriteRequest(photo, offset), kPhotoPatience,
                                                AnswerBound(photo)),
                    problem, ended);
}

std::optional<std::string> RecordedTimeCorrection::ShiftedHead(std::string_view original,
                                                               std::int32_t offset,
                                                               std::string_view& oldHead,
                                                               std::string& problem, bool& ended) {
    ended = true;
    const std::optional<std::string_view> head = JpegHead(original);
    if (!head)
        return std::nullopt;
    oldHead = *head;
    std::string shifted = Shifted(*head, offset, problem, ended);
    if (shifted.empty() || !EndsAsHead(*head, shifted))
        return std::nullopt;
    return shifted;
}

CorrectionOutcome RecordedTimeCorrection::WritePhoto(const std::string& path,
                                                     const FileIdentity& before,
                                                     std::int32_t offset, ReportText& report) {
    // Read into the same buffer photo after photo, and a JPEG's rewritten head is put in place
    // before its picture data there: a run touches fresh memory once, not for every photo.
    std::string& original = m_photo;
    original.reserve(before.size + 1 + kHeadGrowth);
    int error = m_fileSystem.ReadPart(path, 0, before.size + 1, original);
    if (error == 0 && original.size() != before.size)
        error = EAGAIN; // it changed while it was read
    std::string problem;
    std::string wholeShifted;
    std::string_view shifted;
    RecordedWrite write;
    if (error == 0) {
        bool ended = true;
        std::string_view oldHead;
        if (std::optional<std::string> head =
                ShiftedHead(original, offset, oldHead, problem, ended)) {
            if (!KeepsLaterPictures(oldHead, *head)) {
                problem = kLosesLaterPictures;
            } else {
                // The picture data both share adds nothing to the patch.
                write.patches.push_back(PatchBetween(oldHead, *head));
                original.replace(0, oldHead.size(), *head);
                shifted = original;
            }
        } else if (ended) {
            wholeShifted = Shifted(original, offset, problem, ended);
            if (!wholeShifted.empty() && !KeepsLaterPictures(original, wholeShifted)) {
                problem = kLosesLaterPictures;
            } else if (!wholeShifted.empty()) {
                write.patches.push_back(PatchBetween(original, wholeShifted));
                shifted = wholeShifted;
            }
        }
    }
    // The next photo is rewritten while this one is written, flushed and checked.
    PostNextPhoto();
    if (error != 0 || shifted.empty()) {
        AppendRecordedFailedLine(report, path, error != 0 ? ErrorWhy(error) : problem);
        return CorrectionOutcome::Failed;
    }
    const std::string copy = CorrectedCopyPath(path);
    // Recorded before the copy has its name, so that a kill at any moment after leaves a
    // journal through which undo finds and removes it.
    bool recorded = false;
    error =
        m_fileSystem.WriteNewFile(copy, shifted, before.modifiedSeconds, before.modifiedNanoseconds,
                                  write.after, [&](const FileIdentity&) {
                                      Record(before, path, write, report);
                                      recorded = true;
                                  });
    if (error != 0) {
        if (recorded)
            RecordFailure(error, report);
        AppendRecordedFailedLine(report, path,
                                 "its corrected copy \"" + copy + "\" could not be written (" +
                                     ErrorWhy(error) + ")");
        return CorrectionOutcome::Failed;
    }
    if (problem = CheckedBack(path, copy, offset); !problem.empty()) {
        m_fileSystem.Remove(copy);
        RecordFailure(EILSEQ, report);
        AppendRecordedFailedLine(report, path, problem);
        return CorrectionOutcome::Failed;
    }
    const FileStatus now = m_fileSystem.Lookup(path);
    error = now.found && now.identity == before ? m_fileSystem.Replace(copy, path) : EAGAIN;
    if (error != 0) {
        m_fileSystem.Remove(copy);
        RecordFailure(error, report);
        AppendRecordedFailedLine(report, path, ErrorWhy(error));
        return CorrectionOutcome::Failed;
    }
    m_replacedIn.try_emplace(std::string(SplitDirectory(path)), path);
    AppendRecordedWrittenLine(report, path);
    return CorrectionOutcome::Written;
}

std::string RecordedTimeCorrection::CheckedBack(const std::string& path, const std::string& copy,
                                                std::int32_t offset) {
    if (m_checkReader == nullptr)
        return {};
    const std::optional<RecordedTime> old = m_checkReader->Read(path);
    if (!old)
        return {}; // nothing the reader takes a shooting time from was there to move
    const std::optional<RecordedTime> moved = m_checkReader->Read(copy);
    const std::optional<std::string> expected = ShiftedTimeText(TimeText(*old), offset);
    if (!moved || !expected || TimeText(*moved) != *expected)
        return "its corrected copy did not read back with the shooting time moved by exactly "
               "the time change";
    return {};
}

std::vector<BytePatch> RecordedTimeCorrection::MoviePatches(const std::string& path,
                                                            std::uint64_t size, std::int32_t offset,
                                                            CorrectionOutcome& outcome,
                                                            ReportText& report) {
    std::string problem;
    int readError = 0;
    const RecordedTimeWriter::ReadAt read = [&](std::uint64_t at, std::size_t length,
                                                std::string& bytes) {
        readError = m_fileSystem.ReadPart(path, at, length, bytes);
        return readError == 0 && bytes.size() == length;
    };
    std::vector<BytePatch> patches = m_writer.PlanMovie(read, size, offset, problem);
    if (!patches.empty())
        return patches;
    if (readError != 0)
        AppendRecordedFailedLine(report, path, ErrorWhy(readError));
    else
        AppendRecordedNotWritableLine(report, path, problem);
    outcome = readError != 0 ? CorrectionOutcome::Failed : CorrectionOutcome::NotWritable;
    return patches;
}

CorrectionOutcome RecordedTimeCorrection::PatchMovie(const std::string& path,
                                                     const FileIdentity& before,
                                                     std::int32_t offset, ReportText& report) {
    CorrectionOutcome outcome = CorrectionOutcome::Written;
    RecordedWrite write{before, MoviePatches(path, before.size, offset, outcome, report)};
    if (write.patches.empty())
        return outcome;
    Record(before, path, write, report);
    const int error = m_fileSystem.PatchInPlace(path, write.patches, before.modifiedSeconds,
                                                before.modifiedNanoseconds);
    if (error != 0) {
        RecordFailure(error, report);
        AppendRecordedFailedLine(report, path, ErrorWhy(error));
        return CorrectionOutcome::Failed;
    }
    RecordMade(report);
    AppendRecordedWrittenLine(report, path);
    return CorrectionOutcome::Written;
}

void RecordedTimeCorrection::Record(const FileIdentity& before, const std::string& path,
                                    const RecordedWrite& write, ReportText& report) {
    if (m_journal != nullptr && !m_journal->RecordWrite(before, path, write))
        StopRecording(m_journal, report);
}

void RecordedTimeCorrection::RecordFailure(int error, ReportText& report) {
    if (m_journal != nullptr && !m_journal->RecordFailure(error))
        StopRecording(m_journal, report);
}

void RecordedTimeCorrection::RecordMade(ReportText& report) {
    if (m_journal != nullptr && !m_journal->RecordMade())
        StopRecording(m_journal, report);
}

} // namespace stampwright
