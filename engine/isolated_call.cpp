#include "isolated_call.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using Clock = std::chrono::steady_clock;

// A crash handler the parent installed (a test runner's, a desktop's crash reporter) must
// not act for a copy: it just ends.
void UseDefaultFaultHandling() {
    for (const int fault : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(fault, SIG_DFL);
}

constexpr Clock::time_point kNever = Clock::time_point::max();

// Waits for `events` on `descriptor` until `deadline`; false when it passed first.
bool AwaitUntil(int descriptor, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{descriptor, events, 0};
        const int result =
            ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (result > 0)
            return true;
        if (result < 0 && errno != EINTR)
            return false;
    }
}

// Moves `size` bytes by `step` (a send or a receive of what is left, from `at` on), bounded by
// `deadline` on the caller's non-blocking socket; on the worker's blocking one, which never
// has to wait, it simply goes on until all is moved.
template <class Step>
bool MoveUntil(int socket, short events, std::size_t size, Clock::time_point deadline,
               const Step& step) {
    for (std::size_t at = 0; at < size;) {
        const ssize_t moved = step(at, size - at);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && errno == EAGAIN && AwaitUntil(socket, events, deadline))
            continue;
        if (moved <= 0)
            return false;
        at += static_cast<std::size_t>(moved);
    }
    return true;
}

bool SendUntil(int socket, const char* bytes, std::size_t size, Clock::time_point deadline) {
    return MoveUntil(socket, POLLOUT, size, deadline, [&](std::size_t at, std::size_t left) {
        return ::send(socket, bytes + at, left, MSG_NOSIGNAL);
    });
}

bool ReceiveUntil(int socket, char* bytes, std::size_t size, Clock::time_point deadline) {
    return MoveUntil(socket, POLLIN, size, deadline, [&](std::size_t at, std::size_t left) {
        return ::recv(socket, bytes + at, left, 0);
    });
}

// The worker's whole life: a request in, an answer out, each preceded by its length, until
// the requests end. A throw ends it as a crash would, so that its caller gets nothing.
[[noreturn]] void ServeRequests(const IsolatedWorker::Work& work, int socket, pid_t parent) {
    UseDefaultFaultHandling();
#ifdef __linux__
    // A copy outlives no parent, even a killed one whose end of the socket other copies hold.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0);
#else
    (void)parent;
#endif
    std::string request;
    for (std::uint64_t length = 0;
         ReceiveUntil(socket, reinterpret_cast<char*>(&length), sizeof length, kNever);) {
        request.resize(length);
        if (!ReceiveUntil(socket, request.data(), request.size(), kNever))
            break;
        std::string answer;
        try {
            answer = work(request);
        } catch (...) {
            ::_exit(1);
        }
        const std::uint64_t size = answer.size();
        if (!SendUntil(socket, reinterpret_cast<const char*>(&size), sizeof size, kNever) ||
            !SendUntil(socket, answer.data(), answer.size(), kNever))
            break;
    }
    ::_exit(0);
}

// A work item's number as the request that carries it to a copy, and back.
std::size_t NumberOf(std::string_view request) {
    std::size_t number = 0;
    std::from_chars(request.data(), request.data() + request.size(), number);
    return number;
}

// One copy serving RunIsolatedEach, and the item it is on.
struct Lane {
    std::unique_ptr<IsolatedWorker> worker;
    std::optional<std::size_t> number;
};

} // namespace

IsolatedWorker::IsolatedWorker(Work work) : m_work(std::move(work)) {}

IsolatedWorker::~IsolatedWorker() {
    Stop();
}

bool IsolatedWorker::Start() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ServeRequests(m_work, ends[1], parent);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return false;
    }
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    m_pid = child;
    m_socket = ends[0];
    return true;
}

void IsolatedWorker::Stop() {
    if (m_pid < 0)
        return;
    ::close(m_socket);
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_socket = -1;
}

std::optional<std::string> IsolatedWorker::Call(std::string request,
                                                std::chrono::milliseconds patience,
                                                std::size_t maxBytes) {
    Post(std::move(request), patience, maxBytes);
    return Await();
}

void IsolatedWorker::Post(std::string request, std::chrono::milliseconds patience,
                          std::size_t maxBytes) {
    Forget();
    // A running copy has answered earlier requests, and one of them may have left it broken
    // without showing it then: a request it fails on is tried once more in a fresh copy
    // within the same patience, so that only a request a fresh copy fails on gets nothing.
    m_posted = Posted{std::move(request), Clock::now() + patience, maxBytes, m_pid >= 0};
    m_posted->sent = Send(*m_posted);
}

std::optional<std::string> IsolatedWorker::Await() {
    if (!m_posted)
        return std::nullopt;
    const Posted posted = std::move(*m_posted);
    m_posted.reset();
    for (bool retry = posted.retry, sent = posted.sent;; retry = false) {
        if (sent) {
            if (std::optional<std::string> answer = Receive(posted))
                return answer;
        }
        Stop();
        if (!retry || Clock::now() >= posted.deadline)
            return std::nullopt;
        sent = Send(posted);
    }
}

bool IsolatedWorker::Answered() const {
    if (!m_posted || !m_posted->sent || Clock::now() >= m_posted->deadline)
        return true;
    // Readable, hung up or failed: Await tells which.
    pollfd watched{m_socket, POLLIN, 0};
    return ::poll(&watched, 1, 0) != 0;
}

void IsolatedWorker::AwaitAny(const std::vector<const IsolatedWorker*>& workers) {
    std::vector<pollfd> sockets;
    Clock::time_point first = Clock::time_point::max();
    for (const IsolatedWorker* worker : workers) {
        if (worker->Answered())
            return;
        sockets.push_back({worker->m_socket, POLLIN, 0});
        first = std::min(first, worker->m_posted->deadline);
    }
    if (sockets.empty())
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
    ::poll(sockets.data(), sockets.size(),
           static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
}

std::string_view IsolatedWorker::PostedRequest() const {
    return m_posted ? std::string_view(m_posted->request) : std::string_view();
}

// A copy still at work on a forgotten request would hold the next one up for as long: only
// one whose answer has come is kept, its answer taken and dropped.
void IsolatedWorker::Forget() {
    if (m_posted && !(m_posted->sent && Answered() && Receive(*m_posted)))
        Stop();
    m_posted.reset();
}

bool IsolatedWorker::Send(const Posted& posted) {
    if (m_pid < 0 && !Start())
        return false;
    const std::uint64_t length = posted.request.size();
    return SendUntil(m_socket, reinterpret_cast<const char*>(&length), sizeof length,
                     posted.deadline) &&
           SendUntil(m_socket, posted.request.data(), posted.request.size(), posted.deadline);
}

std::optional<std::string> IsolatedWorker::Receive(const Posted& posted) {
    std::uint64_t length = 0;
    if (!ReceiveUntil(m_socket, reinterpret_cast<char*>(&length), sizeof length, posted.deadline) ||
        length > posted.maxBytes)
        return std::nullopt;
    std::string answer(static_cast<std::size_t>(length), '\0');
    if (!ReceiveUntil(m_socket, answer.data(), answer.size(), posted.deadline))
        return std::nullopt;
    return answer;
}

std::optional<std::string> RunIsolated(const std::function<std::string()>& work,
                                       std::chrono::milliseconds patience, std::size_t maxBytes) {
    std::optional<std::string> result;
    RunIsolatedEach(
        1, [&work](std::size_t) { return work(); },
        [&result](std::size_t, std::optional<std::string> bytes) { result = std::move(bytes); }, 1,
        patience, maxBytes);
    return result;
}

void RunIsolatedEach(std::size_t count, const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, std::optional<std::string>)>& take,
                     std::size_t atOnce, std::chrono::milliseconds patience, std::size_t maxBytes) {
    const IsolatedWorker::Work serve = [&work](std::string_view request) {
        return work(NumberOf(request));
    };
    std::vector<Lane> lanes(std::min(std::max<std::size_t>(atOnce, 1), count));
    for (Lane& lane : lanes)
        lane.worker = std::make_unique<IsolatedWorker>(serve);
    for (std::size_t next = 0;;) {
        std::vector<const IsolatedWorker*> busy;
        for (Lane& lane : lanes) {
            if (!lane.number && next < count) {
                lane.worker->Post(std::to_string(next), patience, maxBytes);
                lane.number = next++;
            }
            if (lane.number)
                busy.push_back(lane.worker.get());
        }
        if (busy.empty())
            return;
        IsolatedWorker::AwaitAny(busy);
        for (Lane& lane : lanes) {
            if (lane.number && lane.worker->Answered()) {
                const std::size_t number = *lane.number;
                lane.number.reset();
                take(number, lane.worker->Await());
            }
        }
    }
}

int WorkerCount() {
    return static_cast<int>(std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, 16L));
}

} // namespace stampwright
