#pragma once
// How far an import of many songs has come: "song n of N, elapsed, remaining". On a terminal one line
// is rewritten in place; elsewhere (a log, a pipe) each song adds a plain line.
#include <chrono>
#include <cstdio>
#include <string>

class ImportProgress {
public:
    ImportProgress(std::FILE* stream, bool terminal, int total);

    // One more song is done (imported or skipped).
    void SongDone();
    // Before other output goes to the same terminal: the progress line is wiped so nothing is mixed in.
    void Clear();
    // The last word: on a terminal the line is ended so the shell prompt starts afresh.
    void Finish();

    // "song 12 of 100, 0:42 elapsed, about 5:08 remaining"; no estimate before the first song is done.
    static std::string Line(int done, int total, double elapsedSeconds);

private:
    std::FILE* stream;
    bool terminal;
    int total;
    int done = 0;
    bool shown = false;
    std::chrono::steady_clock::time_point start;
};
