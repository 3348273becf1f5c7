/*
 * Runs a reader in a forked child that talks over two pipes. A request is a four-byte length in
 * this machine's byte order, then the path. An answer is a fixed 32-byte array of eight integers,
 * so each request gets exactly one answer, in the order sent. Stop closes both pipes, kills the
 * child and reaps it.
 */
#include "worker_process.h"

#include "reading_process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stampwright {
namespace {

// found, then year, month, day, hour, minute, second, utc
using Answer = std::array<std::int32_t, 8>;

// Waits until `descriptor` is ready for `events`, at most `patience`.
bool AwaitReady(int descriptor, short events, std::chrono::milliseconds patience) {
    pollfd ready{descriptor, events, 0};
    int result;
    // A signal interrupting poll is retried; a timeout (result 0) or an error gives false, and a
    // negative patience waits without limit.
    while ((result = ::poll(&ready, 1, static_cast<int>(patience.count()))) < 0 && errno == EINTR) {
    }
    return result == 1;
}

// Writes everything, waiting at most `patience` each time the pipe is full.
bool WriteAll(int descriptor, const void* data, std::size_t size,
              std::chrono::milliseconds patience) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        // EAGAIN comes only from the parent's non-blocking request pipe; the write is retried once
        // poll reports room, otherwise the whole write fails.
        if (written < 0 && errno == EAGAIN && AwaitReady(descriptor, POLLOUT, patience))
            continue;
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int descriptor, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(descriptor, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        // A zero read means the writer closed its end, so a message cut short counts as failure,
        // not as a short message.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

Answer ToAnswer(const std::optional<RecordedTime>& time) {
    if (!time)
        return {};
    return {1,          time->year,   time->month,  time->day,
            time->hour, time->minute, time->second, time->utc ? 1 : 0};
}

std::optional<RecordedTime> FromAnswer(const Answer& answer) {
    // An all-zero Answer means not found; only the first entry is checked, the rest are ignored
    // then.
    if (answer[0] == 0)
        return std::nullopt;
    return RecordedTime{answer[1], answer[2], answer[3],     answer[4],
                        answer[5], answer[6], answer[7] != 0};
}

// The worker's whole life: a path in, an answer out, until the requests end.
[[noreturn]] void Serve(RecordedTimeReader& inner, int requests, int answers) {
    PrepareReadingProcess();
    constexpr std::chrono::milliseconds kNoLimit{-1};
    std::string path;
    // The loop ends when the parent closes the request pipe, which Stop does, or when a path
    // arrives cut short.
    for (std::uint32_t length = 0; ReadAll(requests, &length, sizeof length);) {
        path.resize(length);
        if (!ReadAll(requests, path.data(), length))
            break;
        Answer answer{};
        try {
            answer = ToAnswer(inner.Read(path));
        } catch (...) {
            // out of memory under the limit: this file records nothing we can read
        }
        // An answer is written even when reading threw, which keeps every later answer matched to
        // its request.
        if (!WriteAll(answers, answer.data(), sizeof answer, kNoLimit))
            break;
    }
    ::_exit(0);
}

} // namespace

WorkerProcess::~WorkerProcess() {
    Stop();
}

bool WorkerProcess::Start(RecordedTimeReader& inner) {
    int requests[2];
    int answers[2];
    if (::pipe2(requests, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        return false;
    }
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        // Serve never returns; it ends the child with _exit, so the parent's destructors and
        // buffers are not run or flushed twice.
        Serve(inner, requests[0], answers[1]);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    if (worker < 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        return false;
    }
    // A full request pipe must not block us beyond our patience.
    ::fcntl(requests[1], F_SETFL, O_NONBLOCK);
    m_pid = worker;
    m_requests = requests[1];
    m_answers = answers[0];
    return true;
}

void WorkerProcess::Stop() {
    if (m_pid < 0)
        return;
    ::close(m_requests);
    ::close(m_answers);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool WorkerProcess::Send(const std::string& path, std::chrono::milliseconds patience) {
    const auto length = static_cast<std::uint32_t>(path.size());
    std::string request(reinterpret_cast<const char*>(&length), sizeof length);
    request += path;
    return WriteAll(m_requests, request.data(), request.size(), patience);
}

bool WorkerProcess::AnswerWaiting() const {
    return AwaitReady(m_answers, POLLIN, std::chrono::milliseconds(0));
}

void WorkerProcess::AwaitAnswer(const std::vector<const WorkerProcess*>& workers,
                                std::chrono::milliseconds patience) {
    std::vector<pollfd> answers;
    for (const WorkerProcess* worker : workers)
        answers.push_back({worker->m_answers, POLLIN, 0});
    // The result is not reported: readiness, a closed pipe included, is checked afterwards per
    // worker through AnswerWaiting or Receive.
    while (::poll(answers.data(), answers.size(), static_cast<int>(patience.count())) < 0 &&
           errno == EINTR) {
    }
}

bool WorkerProcess::Receive(std::optional<RecordedTime>& time, std::chrono::milliseconds patience) {
    Answer answer{};
    // A dead worker makes poll report the pipe ready; ReadAll then reads zero bytes and Receive
    // gives false.
    if (!AwaitReady(m_answers, POLLIN, patience) ||
        !ReadAll(m_answers, answer.data(), sizeof answer))
        return false;
    time = FromAnswer(answer);
    return true;
}

} // namespace stampwright
