#include "isolated_call.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

using namespace stampwright;
using namespace std::chrono_literals;

TEST(IsolatedCall, OnlyANormalEndGivesItsBytes) {
    EXPECT_EQ(RunIsolated([] { return std::string("picture\0bytes", 13); }, 10s, 100),
              std::string("picture\0bytes", 13));
    EXPECT_EQ(RunIsolated([] { return std::string(); }, 10s, 100), std::string());
    EXPECT_EQ(RunIsolated([] { return std::string(1 << 20, 'x'); }, 10s, 2 << 20)->size(),
              std::size_t{1 << 20});
    const std::function<std::string()> failing[] = {
        []() -> std::string { std::abort(); },
        []() -> std::string { throw std::runtime_error("decoder gave up"); },
        []() -> std::string {
            ::raise(SIGSEGV);
            return "after the fault";
        },
        []() -> std::string { ::_exit(3); },
        [] { return std::string(1000, 'x'); }, // more than allowed
        []() -> std::string {
            for (;;)
                ::pause();
        },
    };
    for (const auto& work : failing)
        EXPECT_EQ(RunIsolated(work, 300ms, 100), std::nullopt);
}
