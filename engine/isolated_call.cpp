#include "isolated_call.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stampwright {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Serve(const std::function<std::string()>& work, int output) {
    // A crash handler the parent installed (a test runner's, a desktop's crash reporter)
    // must not act for the copy: it just ends.
    for (const int fault : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(fault, SIG_DFL);
    int status = 1;
    try {
        const std::string bytes = work();
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(output, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        status = done == bytes.size() ? 0 : 1;
    } catch (...) {
    }
    // No destructors, no handlers registered by the parent: the copy only answers.
    ::_exit(status);
}

// Reads until the end of the output or the deadline; false on the deadline or too much.
bool ReadUntilEnd(int input, Clock::time_point deadline, std::size_t maxBytes, std::string& bytes) {
    char block[1 << 16];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd ready{input, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = ::read(input, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return false;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::string> RunIsolated(const std::function<std::string()>& work,
                                       std::chrono::milliseconds patience, std::size_t maxBytes) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Serve(work, pipe[1]);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        return std::nullopt;
    }
    std::string bytes;
    const bool whole = ReadUntilEnd(pipe[0], Clock::now() + patience, maxBytes, bytes);
    ::close(pipe[0]);
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace stampwright
