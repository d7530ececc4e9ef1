#include "platform/InterruptWatch.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

sigset_t Interrupts() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void InterruptWatch::Install(void (*cleanUp)()) {
    // A forked child has the blocked signals but not the thread that waits for them.
    static pid_t installedIn = 0;
    if (installedIn != ::getpid()) {
        installedIn = ::getpid();
        const sigset_t set = Interrupts();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set, cleanUp] {
            int signal = 0;
            while (::sigwait(&set, &signal) != 0) {
            }
            cleanUp();
            _exit(128 + signal);
        }).detach();
    }
}
