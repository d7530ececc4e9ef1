/*
 * Checks the wording of the import's progress line and the bytes it leaves on a stream. The static
 * line is tested with given times, the rest through a helper that runs a two-song import into a
 * temporary file and reads it back. That second part expects both songs to report in under half a
 * second, since the times must read 0:00.
 */
#include "import/ImportProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(ImportProgressTest, LinesSayHowFarAndHowLongIsLeft) {
    // The time left is the average per finished song times the songs still to come: 42 s for 12
    // songs leaves 42 * 88 / 12 = 308 s, shown as 5:08. With no song done there is no average, and
    // with the last one done nothing is left, so neither line has an estimate. Minutes run past
    // 59: 3725 s is 62:05.
    const struct {
        int done;
        int total;
        double elapsed;
        std::string line;
    } table[] = {
        {0, 100, 0.2, "song 0 of 100, 0:00 elapsed"},
        {1, 100, 0.6, "song 1 of 100, 0:01 elapsed, about 0:59 remaining"},
        {12, 100, 42.0, "song 12 of 100, 0:42 elapsed, about 5:08 remaining"},
        {100, 100, 3725.0, "song 100 of 100, 62:05 elapsed"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ImportProgress::Line(row.done, row.total, row.elapsed), row.line);
    }
}

std::string Written(bool terminal) {
    std::FILE* stream = std::tmpfile();
    ImportProgress progress(stream, terminal, 2);
    progress.SongDone();
    progress.Clear();
    progress.SongDone();
    progress.Finish();
    // C requires a reposition between writing to a stream and reading from it.
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(stream);
    return text;
}

TEST(ImportProgressTest, ATerminalGetsOneLineRewrittenAnythingElsePlainLines) {
    // Clear leaves no trace in plain output; on a terminal it returns to the line's start and
    // erases it.
    EXPECT_EQ(Written(false), "song 1 of 2, 0:00 elapsed, about 0:00 remaining\nsong 2 of 2, 0:00 elapsed\n");
    EXPECT_EQ(Written(true), "\rsong 1 of 2, 0:00 elapsed, about 0:00 remaining\33[K\r\33[K"
                             "\rsong 2 of 2, 0:00 elapsed\33[K\n");
}

} // namespace
