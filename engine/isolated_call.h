#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace stampwright {

// Runs `work` in a forked copy of this process and returns the bytes it produced, so that
// a decoder that crashes, loops or throws on a hostile file costs nothing but the answer.
// Nothing when the copy crashed, threw, did not answer within `patience` or produced more
// than `maxBytes`; it is killed then. `work` must not touch anything the copy shares with its
// parent, such as windows or open connections.
std::optional<std::string> RunIsolated(const std::function<std::string()>& work,
                                       std::chrono::milliseconds patience, std::size_t maxBytes);

// Runs work(0) to work(count - 1) as RunIsolated runs one, in up to `atOnce` copies at a time
// that each serve item after item as an IsolatedWorker does, so that every core decodes while
// each file stays isolated and a run pays for a few copies, not for one per item: an item
// costs nothing but its own answer when it crashes, loops or answers too much, and a copy left
// broken by an earlier item costs no later one. Hands each one's bytes (or nothing) to `take`
// with its number as it is answered, which is in no particular order. Forks from the calling
// thread only.
void RunIsolatedEach(std::size_t count, const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, std::optional<std::string>)>& take,
                     std::size_t atOnce, std::chrono::milliseconds patience, std::size_t maxBytes);

// A forked copy of this process that answers request after request with `work`, each as
// RunIsolated answers one, so that many calls pay for one copy. A copy that crashes, throws,
// loops past a call's patience or answers more than its `maxBytes` is killed, and the next
// call starts a fresh copy; a call gets nothing only when a fresh copy failed on it, since
// a copy may have been left broken by an earlier request. `work` runs on the copy's own memory as
// it was when the copy started, and must not touch anything it shares with its parent.
class IsolatedWorker {
public:
    using Work = std::function<std::string(std::string_view request)>;

    explicit IsolatedWorker(Work work);
    ~IsolatedWorker();
    IsolatedWorker(const IsolatedWorker&) = delete;
    IsolatedWorker& operator=(const IsolatedWorker&) = delete;

    std::optional<std::string> Call(std::string request, std::chrono::milliseconds patience,
                                    std::size_t maxBytes);

    // Call in two halves, so that the copy works on a request while the caller does something
    // else: Post hands it over and returns at once, Await waits for its answer as Call would,
    // the patience counted from the Post. One request at a time: a second Post, or a Call,
    // forgets the first one, stopping the copy if it has not answered yet.
    void Post(std::string request, std::chrono::milliseconds patience, std::size_t maxBytes);
    std::optional<std::string> Await();
    // Whether Await would end without waiting for the copy: nothing is posted, the copy
    // answered or ended, or the patience is over. Never waits, for callers that must not.
    bool Answered() const;
    // The request posted and not yet awaited; empty when there is none.
    std::string_view PostedRequest() const;
    // Waits until one of `workers` has Answered, never past the first of their patiences.
    static void AwaitAny(const std::vector<const IsolatedWorker*>& workers);

private:
    struct Posted {
        std::string request;
        std::chrono::steady_clock::time_point deadline;
        std::size_t maxBytes = 0;
        bool retry = false; // it went to a copy that had answered before
        bool sent = false;
    };

    bool Start();
    void Stop();
    bool Send(const Posted& posted);
    std::optional<std::string> Receive(const Posted& posted);
    void Forget();

    Work m_work;
    std::optional<Posted> m_posted;
    pid_t m_pid = -1;
    int m_socket = -1; // ours, non-blocking; the copy has the other end
};

// How many isolated workers a run keeps busy at once: one for each processor, at most 16.
int WorkerCount();

} // namespace stampwright
