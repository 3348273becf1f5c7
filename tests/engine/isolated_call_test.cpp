#include "isolated_call.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Copies that end in another order than they started, or badly, give each number its own
// answer, and one that hangs or dies costs its own number only.
TEST(IsolatedCall, EachNumberGetsItsOwnCopysAnswer) {
    const std::function<std::string(std::size_t)> work = [](std::size_t number) -> std::string {
        switch (number) {
        case 1:
            std::abort();
        case 4:
            for (;;)
                ::pause();
        default:
            ::usleep(static_cast<useconds_t>(40000 * (6 - number))); // later ones end first
            return "answer " + std::to_string(number);
        }
    };
    for (const std::size_t atOnce : {1u, 3u, 8u}) {
        std::map<std::size_t, std::optional<std::string>> answers;
        std::vector<std::size_t> order;
        RunIsolatedEach(
            6, work,
            [&](std::size_t number, std::optional<std::string> bytes) {
                EXPECT_FALSE(answers.contains(number)) << number << " answered twice";
                answers[number] = std::move(bytes);
                order.push_back(number);
            },
            atOnce, 1s, 100);
        const std::map<std::size_t, std::optional<std::string>> expected = {
            {0, "answer 0"}, {1, std::nullopt}, {2, "answer 2"},
            {3, "answer 3"}, {4, std::nullopt}, {5, "answer 5"}};
        EXPECT_EQ(answers, expected) << atOnce << " at once";
        if (atOnce == 8) {
            EXPECT_NE(order.front(), 0u) << "copies ran one after another, not at once";
        }
    }
    RunIsolatedEach(
        0, work, [](std::size_t number, std::optional<std::string>) { ADD_FAILURE() << number; }, 2,
        1s, 100);
}

// A caller that gives up part-way leaves no copy running behind it.
TEST(IsolatedCall, CopiesEndWhenTheCallerGivesUp) {
    const auto waitForever = [](std::size_t) -> std::string {
        for (;;)
            ::pause();
    };
    const auto quick = [&waitForever](std::size_t number) -> std::string {
        return number == 0 ? std::string("first") : waitForever(number);
    };
    EXPECT_THROW(RunIsolatedEach(
                     3, quick,
                     [](std::size_t, std::optional<std::string>) {
                         throw std::runtime_error("no room for the answer");
                     },
                     3, 10s, 100),
                 std::runtime_error);
    // Every copy was waited for: none is left for this process to collect.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
