#include "platform/canvas/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every row is done exactly once per run, by whichever threads take the bands, and a run is over
// when Run returns, also when a band is slow.
TEST(ParallelRowsTest, EveryRowIsDoneOncePerRunBeforeRunReturns) {
    constexpr int Height = 481; // not a multiple of the bands
    constexpr int Runs = 300;
    ParallelRows rows(Height, 12, 4);
    std::vector<std::atomic<int>> done(Height);
    for (int run = 0; run < Runs; ++run) {
        rows.Run([&](int top, int bottom) {
            if (run % 50 == 0 && top == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (int y = top; y < bottom; ++y) {
                ++done[static_cast<std::size_t>(y)];
            }
        });
        for (int y = 0; y < Height; ++y) {
            ASSERT_EQ(done[static_cast<std::size_t>(y)].load(), run + 1) << "row " << y << " of run " << run;
        }
    }
}

// A job not worth sharing is done by the calling thread alone, every row once, also between shared
// runs.
TEST(ParallelRowsTest, AnUnsharedJobIsDoneByTheCallerAlone) {
    constexpr int Height = 97;
    ParallelRows rows(Height, 12, 4);
    for (int run = 0; run < 20; ++run) {
        const bool share = run % 2 == 1;
        std::vector<int> done(Height);
        std::atomic<int> elsewhere{0};
        const std::thread::id caller = std::this_thread::get_id();
        rows.Run(
            [&](int top, int bottom) {
                if (std::this_thread::get_id() != caller) {
                    ++elsewhere;
                }
                for (int y = top; y < bottom; ++y) {
                    ++done[static_cast<std::size_t>(y)]; // bands never share a row
                }
            },
            share);
        EXPECT_EQ(done, std::vector<int>(Height, 1)) << "run " << run;
        if (!share) {
            EXPECT_EQ(elsewhere.load(), 0) << "run " << run;
        }
    }
}

} // namespace
