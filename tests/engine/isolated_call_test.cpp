#include "isolated_call.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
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

// A run pays for a few copies, not for one per item, and a copy left broken by an earlier
// item costs no later one its answer.
TEST(IsolatedCall, CopiesServeItemAfterItemAndABrokenOneIsReplaced) {
    const auto work = [](std::size_t number) -> std::string {
        static bool poisoned = false; // by an earlier item, unseen until the next
        if (poisoned)
            std::abort();
        poisoned = number == 3;
        return std::to_string(::getpid());
    };
    std::map<std::size_t, std::string> copies;
    RunIsolatedEach(
        12, work,
        [&](std::size_t number, std::optional<std::string> copy) {
            ASSERT_TRUE(copy) << number;
            copies[number] = *copy;
        },
        2, 10s, 100);
    EXPECT_EQ(copies.size(), 12u);
    std::set<std::string> distinct;
    for (const auto& [number, copy] : copies)
        distinct.insert(copy);
    EXPECT_LE(distinct.size(), 3u) << "two copies, and one fresh after the broken one";
    EXPECT_FALSE(distinct.contains(std::to_string(::getpid())));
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

// One copy answers call after call; one that fails costs that call alone, and the next call
// is answered by a fresh copy.
TEST(IsolatedWorker, OneCopyAnswersEachCallAndAFailedOneIsReplaced) {
    IsolatedWorker worker([](std::string_view request) -> std::string {
        if (request == "abort")
            std::abort();
        if (request == "throw")
            throw std::runtime_error("decoder gave up");
        if (request == "fault")
            ::raise(SIGSEGV);
        if (request == "exit")
            ::_exit(0);
        if (request == "hang") {
            for (;;)
                ::pause();
        }
        static bool poisoned = false; // by an earlier request, unseen until the next
        if (poisoned)
            std::abort();
        if (request == "poison") {
            poisoned = true;
            return std::string("fine so far");
        }
        if (request == "large")
            return std::string(1000, 'x');
        if (request.starts_with("echo "))
            return std::string(request.substr(5));
        return std::to_string(::getpid());
    });
    const std::optional<std::string> first = worker.Call("pid", 10s, 100);
    ASSERT_TRUE(first);
    EXPECT_NE(*first, std::to_string(::getpid())) << "answered in a copy";
    EXPECT_EQ(worker.Call("pid", 10s, 100), first) << "by the same copy";
    EXPECT_EQ(worker.Call("", 10s, 100), first);
    EXPECT_EQ(worker.Call(std::string("echo a\0b", 8), 10s, 100), std::string("a\0b", 3));
    EXPECT_EQ(worker.Call("echo ", 10s, 100), std::string());
    // Far more than a socket holds, both ways.
    const std::string picture(8 << 20, '\xFF');
    EXPECT_TRUE(worker.Call("echo " + picture, 10s, 9 << 20) == picture);

    // A copy broken by an earlier request does not cost the next one its answer.
    EXPECT_EQ(worker.Call("poison", 10s, 100), "fine so far");
    std::optional<std::string> copy = worker.Call("pid", 10s, 100);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, first) << "a fresh copy";
    for (const char* failing : {"abort", "throw", "fault", "exit", "hang", "large"}) {
        SCOPED_TRACE(failing);
        EXPECT_EQ(worker.Call(failing, 300ms, 100), std::nullopt);
        const std::optional<std::string> next = worker.Call("pid", 10s, 100);
        ASSERT_TRUE(next);
        EXPECT_NE(next, copy) << "a fresh copy";
        copy = next;
    }
}

// A posted request is worked on while the caller goes on; Await takes its answer as Call
// would, and a second Post forgets the first one's.
TEST(IsolatedWorker, APostedRequestIsWorkedOnWhileTheCallerGoesOn) {
    const std::string mark =
        (std::filesystem::temp_directory_path() / ("posted-" + std::to_string(::getpid())))
            .string();
    IsolatedWorker worker([](std::string_view request) -> std::string {
        if (request == "abort")
            std::abort();
        if (request == "hang") {
            for (;;)
                ::pause();
        }
        if (request.starts_with("mark ")) {
            std::ofstream(std::string(request.substr(5))) << "worked";
            return "marked";
        }
        return std::string(request);
    });
    worker.Post("mark " + mark, 10s, 100);
    bool worked = false;
    for (int tries = 0; tries < 1000 && !worked; ++tries) {
        worked = std::filesystem::exists(mark);
        if (!worked)
            ::usleep(10000);
    }
    EXPECT_TRUE(worked) << "the copy worked before its answer was awaited";
    const auto answeredSoon = [&worker] {
        bool answered = false;
        for (int tries = 0; tries < 1000 && !answered; ++tries) {
            answered = worker.Answered();
            if (!answered)
                ::usleep(10000);
        }
        return answered;
    };
    EXPECT_TRUE(answeredSoon());
    EXPECT_EQ(worker.Await(), "marked");
    EXPECT_EQ(worker.Await(), std::nullopt) << "nothing left posted";
    std::filesystem::remove(mark);

    worker.Post("first", 10s, 100);
    worker.Post("second", 10s, 100);
    EXPECT_EQ(worker.Await(), "second");
    // Forgotten once answered too: its answer must not be taken for the next one's.
    worker.Post("third", 10s, 100);
    EXPECT_TRUE(answeredSoon());
    worker.Post("fourth", 10s, 100);
    EXPECT_EQ(worker.Await(), "fourth");
    worker.Post("abort", 10s, 100);
    EXPECT_EQ(worker.Await(), std::nullopt);
    EXPECT_EQ(worker.Call("after", 10s, 100), "after") << "in a fresh copy";

    // A copy that hangs is never waited for by Answered, until its patience is over.
    worker.Post("hang", 300ms, 100);
    EXPECT_FALSE(worker.Answered());
    ::usleep(400000);
    EXPECT_TRUE(worker.Answered());
    EXPECT_EQ(worker.Await(), std::nullopt);
    EXPECT_TRUE(worker.Answered()) << "nothing posted";
}

// A worker leaves no copy behind it, and a copy whose parent is gone ends too.
TEST(IsolatedWorker, NoCopyOutlivesItsWorkerOrItsParent) {
    {
        IsolatedWorker worker([](std::string_view) { return std::string("answer"); });
        ASSERT_TRUE(worker.Call("question", 10s, 100));
    }
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // A parent that is killed: its copy's pid comes back through a pipe, and must end.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t parent = ::fork();
    if (parent == 0) {
        ::close(pipe[0]);
        IsolatedWorker worker([](std::string_view) { return std::to_string(::getpid()); });
        const std::string copy = worker.Call("pid", 10s, 100).value_or("0");
        ::write(pipe[1], copy.data(), copy.size());
        ::close(pipe[1]);
        for (;;)
            ::pause();
    }
    ::close(pipe[1]);
    char text[32] = {};
    ASSERT_GT(::read(pipe[0], text, sizeof text - 1), 0);
    ::close(pipe[0]);
    const pid_t copy = static_cast<pid_t>(std::atol(text));
    ASSERT_GT(copy, 0);
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    bool ended = false;
    for (int tries = 0; tries < 500 && !ended; ++tries) {
        // Gone, or a zombie that only its new parent has yet to collect.
        std::ifstream status("/proc/" + std::to_string(copy) + "/stat");
        std::string pid, name, state;
        ended = !(status >> pid >> name >> state) || state == "Z";
        if (!ended)
            ::usleep(10000);
    }
    EXPECT_TRUE(ended) << "copy " << copy << " outlived its parent";
}
