#include "undo_journal.h"

#include "error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwright {
namespace {

constexpr std::string_view kSuffix = ".journal";
constexpr int kMaxSameSecond = 1000;

std::string JournalPath(const std::string& folder, const std::string& id) {
    return folder + "/" + id + std::string(kSuffix);
}

// Every missing folder on the way is made private; an existing one is left as it is.
int MakeFolder(const std::string& folder) {
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return errno;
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

int CreateExclusive(const std::string& folder, TimeValue now, std::string& path, int& error) {
    for (int sameSecond = 0; sameSecond < kMaxSameSecond; ++sameSecond) {
        path = JournalPath(folder, RunId(now, sameSecond));
        const int descriptor =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0 || errno != EEXIST) {
            error = descriptor >= 0 ? 0 : errno;
            return descriptor;
        }
    }
    error = EEXIST;
    return -1;
}

void KeepNewestRuns(const std::string& folder) {
    std::vector<std::string> runs = ListRuns(folder);
    for (std::size_t i = kRunsKept; i < runs.size(); ++i)
        ::unlink(JournalPath(folder, runs[i]).c_str());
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

std::string CurrentFolder() {
    std::string folder(4096, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

} // namespace

std::string JournalFolder(const char* xdgStateHome, const char* home) {
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/stampwright";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/stampwright";
    return {};
}

UndoJournal::UndoJournal(int descriptor, std::string folder, std::string runFolder,
                         ReserveCall reserve, std::size_t step)
    : m_descriptor(descriptor), m_folder(std::move(folder)), m_runFolder(std::move(runFolder)),
      m_reserve(reserve ? std::move(reserve) : ReserveCall([](int fd, off_t length) {
          return ::posix_fallocate(fd, 0, length);
      })),
      m_step(std::max<std::size_t>(step, 1)) {}

UndoJournal::~UndoJournal() {
    if (m_map != nullptr)
        ::munmap(m_map, m_capacity);
    // The room reserved ahead is given back; a killed run leaves it as zeros after the text.
    (void)::ftruncate(m_descriptor, static_cast<off_t>(m_used));
    ::close(m_descriptor);
}

std::unique_ptr<UndoJournal> UndoJournal::Create(const std::string& folder,
                                                 const std::string& runFolder, TimeValue now,
                                                 int& error, ReserveCall reserve,
                                                 std::size_t step) {
    error = folder.empty() ? ENOENT : MakeFolder(folder);
    if (error != 0)
        return nullptr;
    std::string path;
    const int descriptor = CreateExclusive(folder, now, path, error);
    if (descriptor < 0)
        return nullptr;
    std::unique_ptr<UndoJournal> journal(
        new UndoJournal(descriptor, folder, runFolder, std::move(reserve), step));
    if (!journal->Append(JournalHead(now, runFolder))) {
        // A journal without its head would only be listed as damaged.
        error = journal->Error();
        ::unlink(path.c_str());
        return nullptr;
    }
    KeepNewestRuns(folder);
    return journal;
}

bool UndoJournal::Record(const FileIdentity& identity, std::string_view path,
                         std::string_view newPath) {
    m_line.clear();
    m_absolute.clear();
    AppendAbsolute(path);
    const std::size_t oldLength = m_absolute.size();
    AppendAbsolute(newPath);
    const std::string_view both(m_absolute);
    AppendChangeLine(m_line, identity, both.substr(0, oldLength), both.substr(oldLength));
    return Append(m_line);
}

bool UndoJournal::RecordTime(const FileIdentity& identity, std::string_view path,
                             TimeValue newModified) {
    m_line.clear();
    m_absolute.clear();
    AppendAbsolute(path);
    AppendTimeChangeLine(m_line, identity, m_absolute, newModified);
    return Append(m_line);
}

void UndoJournal::AppendAbsolute(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        m_absolute.append(m_runFolder);
        m_absolute.push_back('/');
    }
    m_absolute.append(path);
}

bool UndoJournal::Append(std::string_view bytes) {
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
    journal = nullptr;
}

std::vector<std::string> ListRuns(const std::string& folder) {
    std::vector<std::string> runs;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return runs;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
            runs.emplace_back(name.substr(0, name.size() - kSuffix.size()));
    }
    ::closedir(directory);
    std::sort(runs.rbegin(), runs.rend());
    return runs;
}

bool ReadRun(const std::string& folder, const std::string& id, JournalContents& contents,
             int& error) {
    const int descriptor = ::open(JournalPath(folder, id).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return false;
    }
    std::string text;
    char block[1 << 16];
    ssize_t got;
    while ((got = ::read(descriptor, block, sizeof block)) > 0 || (got < 0 && errno == EINTR))
        text.append(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    error = got < 0 ? errno : 0;
    ::close(descriptor);
    if (error != 0)
        return false;
    contents = ParseJournal(text);
    return true;
}

int MarkUndone(const std::string& folder, const std::string& id, const JournalContents& contents,
               TimeValue now) {
    const int descriptor =
        ::open(JournalPath(folder, id).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno;
    const std::string line = UndoneLine(now);
    const auto end = static_cast<off_t>(contents.completeBytes);
    const bool written =
        ::ftruncate(descriptor, end) == 0 &&
        ::pwrite(descriptor, line.data(), line.size(), end) == static_cast<ssize_t>(line.size());
    const int error = written ? 0 : (errno != 0 ? errno : ENOSPC);
    ::close(descriptor);
    return error;
}

} // namespace stampwright
