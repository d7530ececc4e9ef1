#pragma once
// SIGINT, SIGTERM and SIGHUP end the process at once, after a clean-up: they are blocked in every
// thread and a thread of its own waits for them, so the clean-up runs as ordinary code, not in a
// signal handler.
class InterruptWatch {
public:
    // Before any other thread starts (they inherit the blocked signals); calling it again in the same
    // process changes nothing. The process ends with 128 + the signal once `cleanUp` returns.
    static void Install(void (*cleanUp)());
};
