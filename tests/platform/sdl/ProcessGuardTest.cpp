#include "platform/ProcessGuard.h"
#include "ToneFixture.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// The status of `child` once it has ended, or -1 when it is still running after `seconds`.
int WaitedStatus(pid_t child, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

class ProcessGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallBackend(std::make_unique<SdlBackend>());
        InitPlatform();
        // The worker thread of background loads runs: a forked child has none of it.
        SetAsyncLoading(1);
        sound = LoadSound(ToneFixture.c_str(), 1, 0);
        SetAsyncLoading(0);
    }
    void TearDown() override { InstallBackend(nullptr); }

    int sound = 0;
};

} // namespace

// SDL's X11 message box forks and shows the box in the child; Xlib ends that child with exit() when
// the X server goes away. The child must leave at once instead of shutting the game down.
TEST_F(ProcessGuardTest, AForkedChildThatCallsExitEndsAtOnceWithoutTheGameShutdown) {
    ASSERT_GT(sound, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::exit(1);
    }
    const int status = WaitedStatus(child, 10);
    ASSERT_NE(status, -1) << "the child hung on its way out";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ProcessGuard::ForkedChildStatus);
}

// SIGTERM while the game waits in a message box (here: for a child that stands for the box) ends
// the game at once, and the box goes with it.
TEST_F(ProcessGuardTest, SigtermEndsTheGameAtOnceAndItsMessageBoxWithIt) {
    int ready[2];
    int boxAlive[2]; // the box alone keeps the writing end: it reads as ended once the box is gone
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(boxAlive), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const pid_t box = ::fork();
        if (box == 0) {
            ::close(boxAlive[0]);
            if (::write(ready[1], "b", 1) != 1) {
                _exit(2);
            }
            for (;;) {
                ::pause(); // a box nobody clicks
            }
        }
        ::close(boxAlive[1]);
        int status = 0;
        ::waitpid(box, &status, 0); // as SDL's message box waits
        _exit(0);
    }
    ::close(ready[1]);
    ::close(boxAlive[1]);
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::close(ready[0]);
    ::kill(game, SIGTERM);
    const int status = WaitedStatus(game, 10);
    ASSERT_NE(status, -1) << "SIGTERM did not end the game";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    pollfd box{boxAlive[0], POLLIN, 0};
    ASSERT_EQ(::poll(&box, 1, 10000), 1) << "the box outlived the game";
    EXPECT_EQ(::read(boxAlive[0], &mark, 1), 0);
    ::close(boxAlive[0]);
}
