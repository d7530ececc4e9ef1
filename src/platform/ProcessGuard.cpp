#include "platform/ProcessGuard.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

// Runs before every exit handler and static destructor the child took over from the game.
void EndForkedChild() {
    _exit(ProcessGuard::ForkedChildStatus);
}

void OnFork() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // a box left behind by a game that has ended goes too
    std::atexit(EndForkedChild);
}

void OnSignal(int signal) {
    _exit(128 + signal);
}

} // namespace

void ProcessGuard::Install() {
    static const bool installed = [] {
        ::pthread_atfork(nullptr, nullptr, OnFork);
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // Set before SDL starts, so that SDL keeps them instead of turning the signals into a quit
        // event nobody reads while a message box is up.
        for (const int signal : {SIGTERM, SIGINT}) {
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}
