#pragma once
// The game's process ends promptly and cleanly, whoever ends it.
//
// A child that a library forks (SDL's X11 message box does) is not the game: when it leaves through
// exit(), as Xlib does once the X server is gone, it must not run the game's shutdown, which waits on
// threads the child does not have. It ends at once instead, and it ends with the game.
// SIGTERM and SIGINT end the game at once, also while a message box waits for a click: records are
// written to a temporary file and renamed over the old one, so every record on disk is whole.
class ProcessGuard {
public:
    // Installs the fork handler and the two signal handlers; calling it again changes nothing.
    static void Install();

    // The exit status of a forked child that called exit().
    static constexpr int ForkedChildStatus = 121;
};
