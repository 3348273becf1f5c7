#pragma once

#include "recorded_time.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace stampwright {

// One forked process that reads recorded times through a reader it was given, path after
// path, answering in the order the paths were sent; several may be on their way at once.
// Every wait is bounded, so a worker stuck in a hostile file never holds up its owner.
class WorkerProcess {
public:
    WorkerProcess() = default;
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    bool Start(RecordedTimeReader& inner);
    // Kills the process, whatever it was doing.
    void Stop();
    bool Running() const { return m_pid >= 0; }

    // False when the worker did not take the whole request within `patience`.
    bool Send(const std::string& path, std::chrono::milliseconds patience);
    // The answer to the oldest request not yet answered; false when none came within
    // `patience` or the worker died.
    bool Receive(std::optional<RecordedTime>& time, std::chrono::milliseconds patience);
    // Whether Receive would return at once: an answer came, or the worker ended.
    bool AnswerWaiting() const;
    // Waits until any of `workers` has an answer waiting (or ended), at most `patience`.
    static void AwaitAnswer(const std::vector<const WorkerProcess*>& workers,
                            std::chrono::milliseconds patience);

private:
    pid_t m_pid = -1;
    int m_requests = -1; // we write paths here
    int m_answers = -1;  // and read times here
};

} // namespace stampwright
