#include "isolated_reader.h"

#include <algorithm>
#include <csignal>
#include <optional>
#include <vector>

namespace stampwright {
namespace {

// Requests on their way to one worker: enough that it never waits for its next path, few
// enough that a hostile file holds up little behind it.
constexpr std::size_t kWindow = 8;

} // namespace

IsolatedReader::IsolatedReader(std::unique_ptr<RecordedTimeReader> inner,
                               std::chrono::milliseconds patience, int workers)
    : m_inner(std::move(inner)), m_patience(patience),
      m_lanes(static_cast<std::size_t>(std::max(workers, 1))) {
    // A worker that died must not end this process when a request is written to it.
    std::signal(SIGPIPE, SIG_IGN);
}

void IsolatedReader::WillRead(std::string_view path) {
    m_tickets.push_back({std::string(path), false, std::nullopt});
}

std::optional<RecordedTime> IsolatedReader::Read(const std::string& path) {
    if (!Reach(path))
        return ReadAlone(path);
    return TakeFront();
}

bool IsolatedReader::Ready(std::string_view path) {
    if (!Reach(path))
        return true;
    SendAhead();
    for (Lane& lane : m_lanes)
        Collect(lane);
    SendAhead();
    // With no worker busy the file is read here, unprotected, as Read would.
    return m_tickets.front().answered ||
           std::none_of(m_lanes.begin(), m_lanes.end(),
                        [](const Lane& lane) { return !lane.inFlight.empty(); });
}

// Makes `path` the front ticket: the paths announced before it were skipped by the caller.
// False when it was never announced.
bool IsolatedReader::Reach(std::string_view path) {
    const auto announced = std::find_if(m_tickets.begin(), m_tickets.end(),
                                        [&](const Ticket& ticket) { return ticket.path == path; });
    if (announced == m_tickets.end())
        return false;
    m_firstTicket += static_cast<std::uint64_t>(announced - m_tickets.begin());
    m_tickets.erase(m_tickets.begin(), announced);
    m_nextToSend = std::max(m_nextToSend, m_firstTicket);
    return true;
}

// Takes what the worker has answered so far; a worker past its patience on one file is
// replaced as Receive would replace it. Bounded, so that a worker that dies at once every
// time it starts cannot hold the caller.
void IsolatedReader::Collect(Lane& lane) {
    for (std::size_t round = 0; round <= kWindow && !lane.inFlight.empty(); ++round) {
        if (lane.delivered > 0 && !lane.process.AnswerWaiting()) {
            if (std::chrono::steady_clock::now() - lane.busySince > m_patience)
                Restart(lane);
            return;
        }
        Receive(lane);
    }
}

std::optional<RecordedTime> IsolatedReader::TakeFront() {
    while (!m_tickets.front().answered) {
        SendAhead();
        if (LaneHolding(m_firstTicket) != nullptr) {
            AwaitAnswers();
            continue;
        }
        // Not sent: every worker is full of skipped paths, whose answers make room, or none
        // can run at all and the file is read here, unprotected.
        const auto busy = std::find_if(m_lanes.begin(), m_lanes.end(),
                                       [](const Lane& lane) { return !lane.inFlight.empty(); });
        if (busy != m_lanes.end()) {
            Receive(*busy);
            continue;
        }
        m_nextToSend = m_firstTicket + 1;
        Settle(m_firstTicket, m_inner->Read(m_tickets.front().path));
    }
    const std::optional<RecordedTime> time = m_tickets.front().time;
    m_tickets.pop_front();
    ++m_firstTicket;
    SendAhead();
    return time;
}

// Waits for the next answer of any worker, not only the one holding the front path, and takes
// it, so that a worker whose answers are not needed yet is given more paths instead of idling
// while another works through a slow file. A worker past its patience is replaced.
void IsolatedReader::AwaitAnswers() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<const WorkerProcess*> busy;
    auto wait = m_patience;
    for (const Lane& lane : m_lanes) {
        if (lane.delivered == 0)
            continue;
        busy.push_back(&lane.process);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(lane.busySince + m_patience - now);
        wait = std::clamp(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
    }
    WorkerProcess::AwaitAnswer(busy, wait);
    for (Lane& lane : m_lanes)
        Collect(lane);
    SendAhead();
}

// An unannounced path goes to the first worker once it has answered everything before.
std::optional<RecordedTime> IsolatedReader::ReadAlone(const std::string& path) {
    Lane& lane = m_lanes.front();
    while (!lane.inFlight.empty())
        Receive(lane);
    if (!EnsureRunning(lane))
        return m_inner->Read(path);
    std::optional<RecordedTime> time;
    if (!lane.process.Send(path, m_patience) || !lane.process.Receive(time, m_patience)) {
        lane.process.Stop(); // the next read starts another
        return std::nullopt;
    }
    return time;
}

IsolatedReader::Ticket* IsolatedReader::Held(std::uint64_t number) {
    if (number < m_firstTicket || number - m_firstTicket >= m_tickets.size())
        return nullptr;
    return &m_tickets[number - m_firstTicket];
}

void IsolatedReader::Settle(std::uint64_t number, std::optional<RecordedTime> time) {
    if (Ticket* ticket = Held(number)) {
        ticket->answered = true;
        ticket->time = time;
    }
}

void IsolatedReader::SendAhead() {
    while (m_nextToSend < m_firstTicket + m_tickets.size()) {
        Lane* lane = LaneWithRoom();
        if (lane == nullptr)
            return;
        Send(*lane, m_nextToSend++);
    }
}

IsolatedReader::Lane* IsolatedReader::LaneWithRoom() {
    Lane* best = nullptr;
    for (Lane& lane : m_lanes)
        if (lane.inFlight.size() < kWindow && EnsureRunning(lane) &&
            (best == nullptr || lane.inFlight.size() < best->inFlight.size()))
            best = &lane;
    return best;
}

IsolatedReader::Lane* IsolatedReader::LaneHolding(std::uint64_t number) {
    for (Lane& lane : m_lanes)
        if (std::find(lane.inFlight.begin(), lane.inFlight.end(), number) != lane.inFlight.end())
            return &lane;
    return nullptr;
}

bool IsolatedReader::EnsureRunning(Lane& lane) {
    if (lane.process.Running())
        return true;
    if (lane.down)
        return false;
    lane.down = !lane.process.Start(*m_inner);
    return !lane.down;
}

void IsolatedReader::Send(Lane& lane, std::uint64_t number) {
    lane.inFlight.push_back(number);
    if (lane.broken)
        return; // held until the worker is replaced
    if (!lane.process.Send(Held(number)->path, m_patience)) {
        lane.broken = true; // it died, or is stuck with a full pipe; its answers tell which
        return;
    }
    if (++lane.delivered == 1)
        lane.busySince = std::chrono::steady_clock::now();
}

void IsolatedReader::Receive(Lane& lane) {
    std::optional<RecordedTime> time;
    if (lane.delivered == 0 || !lane.process.Receive(time, m_patience)) {
        Restart(lane);
        return;
    }
    Settle(lane.inFlight.front(), time);
    lane.inFlight.pop_front();
    --lane.delivered;
    lane.busySince = std::chrono::steady_clock::now();
}

// Every answer the worker gave has been taken, so it died on, or is stuck in, the oldest file
// it was given, which records nothing; the files after it go to a new worker.
void IsolatedReader::Restart(Lane& lane) {
    lane.process.Stop();
    if (lane.delivered > 0) {
        Settle(lane.inFlight.front(), std::nullopt);
        lane.inFlight.pop_front();
    }
    std::erase_if(lane.inFlight, [&](std::uint64_t number) { return Held(number) == nullptr; });
    std::deque<std::uint64_t> again;
    again.swap(lane.inFlight);
    lane.delivered = 0;
    lane.broken = false;
    if (!EnsureRunning(lane)) {
        ReadHere(again);
        return;
    }
    for (const std::uint64_t number : again)
        Send(lane, number);
}

// No process to spare: the files are read here, unprotected.
void IsolatedReader::ReadHere(const std::deque<std::uint64_t>& numbers) {
    for (const std::uint64_t number : numbers)
        Settle(number, m_inner->Read(Held(number)->path));
}

} // namespace stampwright
