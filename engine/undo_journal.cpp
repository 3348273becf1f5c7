/*
 * Keeps a run's undo journal as a file that is reserved in steps and written through a shared
 * mapping. Create makes the folder, claims a unique run id with an exclusive open, writes the head
 * and prunes old journals. Each Record call builds its line in reused buffers and hands it to
 * Append, which grows the reservation and the mapping when the line does not fit. The destructor
 * removes a journal that counted no change.
 */
#include "undo_journal.h"

#include "error_text.h"
#include "path_parts.h"
#include "posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

// Ids within one second are numbered 000 to 999, the three digits RunId prints.
constexpr int kMaxSameSecond = 1000;

// Every missing folder on the way is made private; an existing one is left as it is.
int MakeFolder(const std::string& folder) {
    // The search starts past the leading slash, so for "/a/b" the parts made are "/a" and then
    // "/a/b". A mkdir that finds the part already there is not an error.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return errno;
    // The full path may exist as something other than a folder, which mkdir's EEXIST would not
    // reveal.
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

// "YYYYMMDD-HHMMSS-NNN" in UTC: names sort in the order the runs started.
std::string RunId(TimeValue now, int sameSecond) {
    const auto seconds = static_cast<std::time_t>(now);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr)
        utc = std::tm{};
    char id[48];
    std::snprintf(id, sizeof id, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, sameSecond);
    return id;
}

int CreateExclusive(const std::string& folder, TimeValue now, std::string& id, int& error) {
    for (int sameSecond = 0; sameSecond < kMaxSameSecond; ++sameSecond) {
        id = RunId(now, sameSecond);
        const std::string path = JournalPath(folder, id);
        const int descriptor =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A taken name moves on to the next number; any other open error ends the search at once.
        if (descriptor >= 0 || errno != EEXIST) {
            error = descriptor >= 0 ? 0 : errno;
            return descriptor;
        }
    }
    error = EEXIST;
    return -1;
}

void AppendJournalFailure(ReportText& report, std::string_view lead, std::string_view folder,
                          int errorNumber) {
    report.append(lead);
    report.append(": its undo journal could not be written in \"");
    report.append(folder);
    report.append("\" (");
    report.append(ErrorText(errorNumber));
    report.append(").\r\n");
}

} // namespace

std::string JournalFolder(const char* xdgStateHome, const char* home) {
    // Only absolute values count, so a relative XDG_STATE_HOME falls through to HOME. For example,
    // HOME=/home/u gives "/home/u/.local/state/stampwright".
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/stampwright";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/stampwright";
    return {};
}

UndoJournal::UndoJournal(int descriptor, std::string folder, std::string id, std::string runFolder,
                         ReserveCall reserve, std::size_t step)
    : m_descriptor(descriptor), m_folder(std::move(folder)), m_id(std::move(id)),
      m_runFolder(std::move(runFolder)),
      m_reserve(reserve ? std::move(reserve) : ReserveCall([](int fd, off_t length) {
          return ::posix_fallocate(fd, 0, length);
      })),
      m_step(std::max<std::size_t>(step, 1)) {}

UndoJournal::~UndoJournal() {
    // The mapping is dropped first, so no mapped page lies beyond the end the file is cut back to.
    if (m_map != nullptr)
        ::munmap(m_map, m_capacity);
    // The room reserved ahead is given back; a killed run leaves it as zeros after the text.
    (void)::ftruncate(m_descriptor, static_cast<off_t>(m_used));
    ::close(m_descriptor);
    // A run that changed nothing has nothing to take back, and must not stand in the way of
    // one that has.
    if (m_changes == 0)
        ::unlink(JournalPath(m_folder, m_id).c_str());
}

std::unique_ptr<UndoJournal> UndoJournal::Create(const std::string& folder,
                                                 const std::string& runFolder, TimeValue now,
                                                 int& error, ReserveCall reserve, std::size_t step,
                                                 const KeepRule& keep) {
    // An empty folder is refused as ENOENT without touching the file system.
    error = folder.empty() ? ENOENT : MakeFolder(folder);
    if (error != 0)
        return nullptr;
    std::string id;
    const int descriptor = CreateExclusive(folder, now, id, error);
    if (descriptor < 0)
        return nullptr;
    std::unique_ptr<UndoJournal> journal(
        new UndoJournal(descriptor, folder, id, runFolder, std::move(reserve), step));
    if (!journal->Append(JournalHead(now, runFolder))) {
        // A journal without its head would only be listed as damaged; the destructor removes it.
        error = journal->Error();
        return nullptr;
    }
    // Pruning happens only after this journal holds its head, so a failure before that point
    // leaves the old journals untouched.
    journal->m_removed = RemoveOldRuns(folder, id, now, keep);
    return journal;
}

bool UndoJournal::Record(const FileIdentity& identity, std::string_view path,
                         std::string_view newPath) {
    m_line.clear();
    m_absolute.clear();
    AppendAbsolute(m_absolute, m_runFolder, path);
    const std::size_t oldLength = m_absolute.size();
    AppendAbsolute(m_absolute, m_runFolder, newPath);
    // The views are taken only after both appends, because an append may reallocate m_absolute.
    // oldLength splits the one buffer into the old path and the new path.
    const std::string_view both(m_absolute);
    AppendChangeLine(m_line, identity, both.substr(0, oldLength), both.substr(oldLength));
    return AppendChange();
}

bool UndoJournal::RecordTime(const FileIdentity& identity, std::string_view path,
                             TimeValue newModified) {
    m_line.clear();
    m_absolute.clear();
    AppendAbsolute(m_absolute, m_runFolder, path);
    AppendTimeChangeLine(m_line, identity, m_absolute, newModified);
    return AppendChange();
}

bool UndoJournal::RecordCamera(std::string_view camera) {
    m_line.clear();
    AppendCameraLine(m_line, camera);
    // This uses plain Append: a camera line, like a failure or made line, does not count as a
    // change. A run with only such lines is still removed by the destructor.
    return Append(m_line);
}

bool UndoJournal::RecordWrite(const FileIdentity& identity, std::string_view path,
                              const RecordedWrite& write) {
    m_line.clear();
    m_absolute.clear();
    AppendAbsolute(m_absolute, m_runFolder, path);
    AppendWriteLine(m_line, identity, m_absolute, write);
    return AppendChange();
}

bool UndoJournal::AppendChange() {
    if (!Append(m_line))
        return false;
    ++m_changes;
    return true;
}

bool UndoJournal::RecordFailure(int errorNumber) {
    return Append(FailedLine(errorNumber));
}

bool UndoJournal::RecordMade() {
    return Append(MadeLine());
}

bool UndoJournal::Append(std::string_view bytes) {
    // When growing fails, nothing is written and m_used stays the same. Example: the first Append,
    // of a 60-byte head, calls Grow(60), which reserves max(60, 0 + kStep), that is 1 MiB.
    if (m_used + bytes.size() > m_capacity && !Grow(m_used + bytes.size()))
        return false;
    std::memcpy(m_map + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
    return true;
}

bool UndoJournal::Grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, m_capacity + m_step);
    m_error = m_reserve(m_descriptor, static_cast<off_t>(capacity));
    if (m_error != 0)
        return false;
    // The new mapping is made before the old one is dropped, so on failure the old mapping and
    // m_capacity stay usable for later appends.
    void* map = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0);
    if (map == MAP_FAILED) {
        m_error = errno;
        return false;
    }
    if (m_map != nullptr)
        ::munmap(m_map, m_capacity);
    m_map = static_cast<char*>(map);
    m_capacity = capacity;
    return true;
}

std::unique_ptr<UndoJournal> OpenRunJournal(const std::string& folder, TimeValue now,
                                            ReportText& report) {
    int error = 0;
    // The default reserve call, step and keep rule apply here.
    std::unique_ptr<UndoJournal> journal = UndoJournal::Create(folder, CurrentFolder(), now, error);
    if (!journal)
        AppendNoUndoLine(report, folder, error);
    return journal;
}

void AppendNoUndoLine(ReportText& report, std::string_view folder, int errorNumber) {
    AppendJournalFailure(report, "REM This run cannot be undone", folder, errorNumber);
}

void AppendUndoStoppedLine(ReportText& report, std::string_view folder, int errorNumber) {
    AppendJournalFailure(report, "REM From here on this run cannot be undone", folder, errorNumber);
}

void StopRecording(UndoJournal*& journal, ReportText& report) {
    AppendUndoStoppedLine(report, journal->Folder(), journal->Error());
    // Only this pointer is cleared; the journal object is not destroyed here.
    journal = nullptr;
}

} // namespace stampwright
