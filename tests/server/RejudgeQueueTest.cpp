// The re-judging queue on its own, with a worker that spins until its processor second is up:
// players are served one by one, and a full queue makes room for a player holding less.
#include "Rejudge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

class RejudgeQueueTest : public testing::Test {
protected:
    RejudgeQueueTest() {
        std::filesystem::create_directories(folder / "work");
        std::ofstream(spinner) << "#!/bin/sh\nwhile :; do :; done\n";
        std::filesystem::permissions(spinner, std::filesystem::perms::owner_all);
    }
    ~RejudgeQueueTest() override { std::filesystem::remove_all(folder); }

    // Each key's replays, started 100 ms apart in this order; the keys in the order they were answered
    // and which of them were told to wait.
    void Run(Rejudger& rejudger, const std::vector<std::string>& keys) {
        std::vector<std::thread> sends;
        for (const std::string& key : keys) {
            sends.emplace_back([&, key] {
                const RejudgeOutcome outcome = rejudger.Rejudge(chart, "replay", key, "127.0.0.1");
                std::lock_guard lock(mutex);
                (outcome.verdict == RejudgeOutcome::Verdict::Busy ? busy : answered).push_back(key);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (std::thread& send : sends) {
            send.join();
        }
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelvonia-rejudge-queue-" + std::to_string(getpid()));
    std::filesystem::path spinner = folder / "spinner.sh";
    ChartRecord chart{std::string(64, 'a'), "Song", 0, 0, 10.0, "100,0,0,0,4\n", ""};
    RejudgeLimits limits{1, 2, 0};
    std::mutex mutex;
    std::vector<std::string> answered;
    std::vector<std::string> busy;
};

TEST_F(RejudgeQueueTest, AFullQueueMakesRoomForAPlayerHoldingLess) {
    // One worker, two places: a runs, a and b wait; c holds nothing and takes a's place.
    Rejudger rejudger(spinner.string(), (folder / "work").string(), 1, limits, {0, 0, 2, 2});
    Run(rejudger, {"a", "a", "b", "c"});
    EXPECT_EQ(busy, std::vector<std::string>{"a"});
    EXPECT_EQ(answered, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RejudgeQueueTest, PlayersAreServedOneByOne) {
    // One worker: a runs with two more waiting; b, arriving last, goes before a's second.
    Rejudger rejudger(spinner.string(), (folder / "work").string(), 1, limits, {0, 0, 4, 2});
    Run(rejudger, {"a", "a", "a", "b"});
    EXPECT_TRUE(busy.empty());
    EXPECT_EQ(answered, (std::vector<std::string>{"a", "b", "a", "a"}));
}

} // namespace
