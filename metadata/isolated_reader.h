#pragma once

#include "recorded_time.h"
#include "worker_process.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace stampwright {

// Reads recorded times in worker processes, so that a hostile file which makes a metadata
// library loop, exhaust memory or crash costs that one file's time and nothing else: a
// worker that does not answer within `patience`, or dies, is killed and replaced, and the
// file counts as recording nothing; the files queued behind it are read by the replacement.
// Paths announced with WillRead are shared among the workers ahead of time, so the workers
// read on every core while the caller is busy with the files before.
class IsolatedReader : public RecordedTimeReader {
public:
    explicit IsolatedReader(std::unique_ptr<RecordedTimeReader> inner,
                            std::chrono::milliseconds patience = std::chrono::seconds(10),
                            int workers = 1);

    std::optional<RecordedTime> Read(const std::string& path) override;
    void WillRead(std::string_view path) override;
    // Takes the answers that have come and replaces a worker that took longer than the
    // patience, all without waiting. A path never announced is read alone by Read, so for
    // it this says yes.
    bool Ready(std::string_view path) override;

private:
    struct Ticket {
        std::string path;
        bool answered = false;
        std::optional<RecordedTime> time;
    };
    struct Lane {
        WorkerProcess process;
        bool down = false;                  // it could not be started: its files are read here
        std::deque<std::uint64_t> inFlight; // ticket numbers, oldest first
        std::size_t delivered = 0;          // how many of them reached the worker whole
        bool broken = false;                // a request could not be written: send no more
        // Since when the worker has been on its oldest request, for callers that never wait.
        std::chrono::steady_clock::time_point busySince{};
    };

    bool Reach(std::string_view path);
    void Collect(Lane& lane);
    Ticket* Held(std::uint64_t number);
    void Settle(std::uint64_t number, std::optional<RecordedTime> time);
    std::optional<RecordedTime> TakeFront();
    void AwaitAnswers();
    std::optional<RecordedTime> ReadAlone(const std::string& path);
    void SendAhead();
    Lane* LaneWithRoom();
    Lane* LaneHolding(std::uint64_t number);
    bool EnsureRunning(Lane& lane);
    void Send(Lane& lane, std::uint64_t number);
    void Receive(Lane& lane);
    void Restart(Lane& lane);
    void ReadHere(const std::deque<std::uint64_t>& numbers);

    std::unique_ptr<RecordedTimeReader> m_inner;
    std::chrono::milliseconds m_patience;
    std::vector<Lane> m_lanes;
    // Announced paths not yet read; ticket numbers count every path ever announced.
    std::deque<Ticket> m_tickets;
    std::uint64_t m_firstTicket = 0;
    std::uint64_t m_nextToSend = 0;
};

} // namespace stampwright
