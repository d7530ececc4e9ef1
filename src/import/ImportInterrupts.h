#pragma once
// SIGINT, SIGTERM and SIGHUP during an import end it at once and leave nothing behind: a thread of
// its own waits for them, removes the folders being built and ends the process.
class ImportInterrupts {
public:
    // Before any other thread starts (they inherit the blocked signals); calling it again in the same
    // process changes nothing.
    static void Install();
};
