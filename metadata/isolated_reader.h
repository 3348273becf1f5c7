#pragma once

#include "recorded_time.h"

#include <chrono>
#include <memory>
#include <sys/types.h>

namespace stampwright {

// Reads recorded times in a worker process, so that a hostile file which makes a metadata
// library loop, exhaust memory or crash costs that one file's time and nothing else: a
// worker that does not answer within `patience`, or dies, is killed and replaced, and the
// file counts as recording nothing. One worker serves file after file, so the isolation
// costs a round trip through two pipes per file, not a process.
class IsolatedReader : public RecordedTimeReader {
public:
    explicit IsolatedReader(std::unique_ptr<RecordedTimeReader> inner,
                            std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~IsolatedReader() override;
    IsolatedReader(const IsolatedReader&) = delete;
    IsolatedReader& operator=(const IsolatedReader&) = delete;

    std::optional<RecordedTime> Read(const std::string& path) override;

private:
    bool StartWorker();
    void StopWorker();

    std::unique_ptr<RecordedTimeReader> m_inner;
    std::chrono::milliseconds m_patience;
    pid_t m_worker = -1;
    int m_requests = -1; // we write paths here
    int m_answers = -1;  // and read times here
};

} // namespace stampwright
