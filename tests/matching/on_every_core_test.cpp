#include "on_every_core.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace stampwright {
namespace {

TEST(OnEveryCore, CallsEachIndexOnce) {
    for (const std::size_t count : {0u, 1u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        OnEveryCore(count, [&calls](std::size_t index) { ++calls[index]; });
        for (std::size_t index = 0; index < count; ++index)
            EXPECT_EQ(calls[index], 1) << index << " of " << count;
    }
}

// A failed call is reported to the caller, and only once every thread has stopped touching
// what the caller owns.
TEST(OnEveryCore, ThrowsWhatACallThrew) {
    std::atomic<int> running{0};
    EXPECT_THROW(OnEveryCore(200,
                             [&](std::size_t index) {
                                 ++running;
                                 if (index == 3)
                                     throw std::runtime_error("no memory");
                                 --running;
                             }),
                 std::runtime_error);
    EXPECT_EQ(running, 1) << "only the failed call never finished";
}

} // namespace
} // namespace stampwright
