/*
 * Counts the finished songs of an import and shows the count with the time spent and an estimate
 * of the rest. SongDone draws the line; Clear and Finish act only while one is showing on a
 * terminal, which `shown` records. Nothing here locks, so the calls must come from one thread, as
 * Importer::Run makes them.
 */
#include "import/ImportProgress.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Clock(double seconds) {
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

ImportProgress::ImportProgress(std::FILE* stream, bool terminal, int total)
    : stream(stream), terminal(terminal), total(total), start(std::chrono::steady_clock::now()) {}

std::string ImportProgress::Line(int done, int total, double elapsedSeconds) {
    std::string line = "song " + std::to_string(done) + " of " + std::to_string(total) + ", " +
                       Clock(elapsedSeconds) + " elapsed";
    if (done > 0 && done < total) {
        // The average time per song so far, times the songs left: 12 of 100 done in 42 s gives 42
        // / 12 * 88 = 308 s, shown as 5:08.
        line += ", about " + Clock(elapsedSeconds / done * (total - done)) + " remaining";
    }
    return line;
}

void ImportProgress::SongDone() {
    done += 1;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string line = Line(done, total, elapsed);
    if (terminal) {
        // \33[K clears what a longer line before left behind.
        std::fprintf(stream, "\r%s\33[K", line.c_str());
        shown = true;
    } else {
        std::fprintf(stream, "%s\n", line.c_str());
    }
    std::fflush(stream);
}

void ImportProgress::Clear() {
    if (terminal && shown) {
        std::fprintf(stream, "\r\33[K");
        std::fflush(stream);
        shown = false;
    }
}

void ImportProgress::Finish() {
    if (terminal && shown) {
        std::fprintf(stream, "\n");
        std::fflush(stream);
        shown = false;
    }
}
