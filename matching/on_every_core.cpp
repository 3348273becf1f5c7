/*
 * Spreads indexed calls over threads that claim indices from one shared atomic counter, and
 * rethrows the first exception only after every jthread has joined at the end of the inner scope.
 */
#include "on_every_core.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace stampwright {

void OnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto takeTurns = [&] {
        // Each index is claimed once.
        for (std::size_t index; (index = next++) < count;) {
            try {
                work(index);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next = count; // the others stop at their next turn
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    {
        std::vector<std::jthread> helpers;
        // The caller works too, so count 3 on 8 cores starts two helpers.
        for (std::size_t helper = 1; helper < std::min(cores, count); ++helper)
            helpers.emplace_back(takeTurns);
        takeTurns();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace stampwright
