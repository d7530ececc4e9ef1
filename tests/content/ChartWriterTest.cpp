// The default charts must be playable as written: every note on a heard event, in time order, no lane
// reused before its previous note has cleared, and harder charts denser than easier ones.
#include "ChartWriter.h"
#include "SongComposer.h"
#include "SongPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The earliest frame at which the first note may appear on the field, counted from the start of
// play.
constexpr int EarliestSpawn = 30;
constexpr int LaneClearance = 12; // frames between a note's end and the next note on its lane

// Keeps the catalogue entry beside its composed song, because a chart test needs the offered
// levels from one and the events from the other.
struct Composed {
    SongEntry entry;
    Song song;
};

// Composes the songs on the first call and keeps them for the rest of the run, so the
// parameterised tests share one copy and can hold references into it.
const std::vector<Composed>& Pack() {
    static const std::vector<Composed> pack = [] {
        std::vector<Composed> all;
        for (const SongEntry& entry : SongPack::Songs()) {
            all.push_back({entry, SongComposer(entry.style).Compose()});
        }
        return all;
    }();
    return pack;
}

// Turns the beats of the drum and lead events into frames at 60 per second, rounded to the
// nearest: 1.51 s is 90.6 and becomes frame 91. Other parts do not count as something to play to.
// The lookup is exact, so a chart that rounds differently would miss by one frame.
std::set<int> AudibleFrames(const Song& song) {
    std::set<int> frames;
    for (const MusicEvent& event : song.events) {
        if (event.part == Part::Kick || event.part == Part::Snare || event.part == Part::Clap ||
            event.part == Part::Lead) {
            frames.insert(static_cast<int>(std::lround(song.Seconds(event.beat) * 60.0)));
        }
    }
    return frames;
}

// The parameter is an index into Pack().
class ChartWriterTest : public testing::TestWithParam<std::size_t> {};

TEST_P(ChartWriterTest, EveryOfferedChartIsPlayableAndOnTheMusic) {
    const Composed& composed = Pack()[GetParam()];
    const ChartWriter writer(composed.song);
    const std::set<int> audible = AudibleFrames(composed.song);
    const int endFrame = static_cast<int>(writer.PlaySeconds() * 60.0);
    std::size_t previousCount = 0;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        // A level of 100 or more marks a difficulty that is not offered. Skipping it leaves
        // previousCount alone, so the next chart is compared with the last one offered.
        if (composed.entry.style.levels[difficulty] >= 100) {
            continue;
        }
        SCOPED_TRACE(composed.entry.style.title + " difficulty " + std::to_string(difficulty));
        const std::vector<ChartEntry> rows = writer.Build(difficulty);
        ASSERT_FALSE(rows.empty());
        // A note travels 320 units at its speed per frame, so it appears 320 / speed frames before
        // its hit. At speed 4 that is 80 frames, which puts the earliest first hit at frame 110.
        EXPECT_GE(rows.front().hitFrame - static_cast<int>(320 / rows.front().speed), EarliestSpawn);
        // Far enough in the past that the first note on each lane passes the clearance check.
        std::array<int, 4> laneClear{-1000, -1000, -1000, -1000};
        std::set<int> kinds;
        int holdEnd = -1;
        int previousFrame = 0;
        int chords = 0;
        for (const ChartEntry& row : rows) {
            // Fatal, because the lane indexes laneClear further down.
            ASSERT_GE(row.lane, 0);
            ASSERT_LE(row.lane, 3);
            EXPECT_GE(row.hitFrame, previousFrame) << "rows out of time order";
            // Counts each row that shares its frame with the row before it, so a two-note chord
            // adds one. This has to run before previousFrame is updated.
            chords += row.hitFrame == previousFrame ? 1 : 0;
            previousFrame = row.hitFrame;
            EXPECT_GT(row.speed, 0.0);
            EXPECT_TRUE(audible.count(row.hitFrame)) << "note at frame " << row.hitFrame << " on no sound";
            EXPECT_GE(row.hitFrame - laneClear[row.lane], LaneClearance) << "lane " << row.lane << " crowded";
            // A hold occupies its lane until its end. One hit at frame 500 with length 36 ends at
            // 536, so the next note on that lane may come at 548 at the earliest.
            const int end = row.hitFrame + (row.kind == 1 ? row.holdLength : 0);
            if (row.kind == 1) {
                EXPECT_GE(row.holdLength, LaneClearance);
                // Applies across lanes: one hold at a time, though a new one may begin on the very
                // frame the last one ends.
                EXPECT_GE(row.hitFrame, holdEnd) << "holds overlap";
                holdEnd = end;
            } else {
                EXPECT_EQ(row.holdLength, 0);
            }
            // Leaves at least 120 frames, two seconds, between the end of the last note and the
            // end of play.
            EXPECT_LE(end + 2 * 60, endFrame) << "a missed last note must leave the field before the end";
            laneClear[row.lane] = end;
            kinds.insert(row.kind);
        }
        EXPECT_TRUE(kinds.count(0) && kinds.count(2)) << "both tap colours";
        EXPECT_TRUE(kinds.count(1)) << "holds on sustained notes";
        if (difficulty >= 2) {
            EXPECT_GT(chords, 0) << "two-lane chords at the harder levels";
        } else {
            EXPECT_EQ(chords, 0);
        }
        // Strictly more rows than the previous offered chart; an equal count fails.
        EXPECT_GT(rows.size(), previousCount) << "density rises with difficulty";
        previousCount = rows.size();
    }
}

// The range excludes its upper bound, so it yields the indexes 0, 1 and 2. A further song is
// tested only once the bound is raised.
INSTANTIATE_TEST_SUITE_P(DefaultSongs, ChartWriterTest, testing::Range<std::size_t>(0, 3));

TEST(ChartWriterFormatTest, WritesOneCompleteRowPerNoteEndingInLineFeeds) {
    // A row is written as hit frame, lane, kind, hold length and speed. Whole speeds lose their
    // decimals, so 4.0 becomes 4.
    const std::string text = ChartWriter::Format({{450, 2, 0, 0, 4.0}, {500, 1, 1, 36, 6.5}});
    EXPECT_EQ(text, "450,2,0,0,4\n500,1,1,36,6.5\n");
}

TEST(SongPackTest, CatalogueFieldsReadBackAsTheGameReadsThem) {
    // Gathered over the whole catalogue: some song must offer all four difficulties and some other
    // exactly three.
    bool allFour = false;
    bool oneMissing = false;
    for (const SongEntry& entry : SongPack::Songs()) {
        const SongStyle& style = entry.style;
        SCOPED_TRACE(style.title);
        EXPECT_LE(style.title.size(), 46u);
        EXPECT_EQ(style.title.find_first_of("/\\:;"), std::string::npos);
        // Fields end at ';'; a ':' drops the label gathered before it.
        std::vector<std::string> fields;
        std::string field;
        // From "label:value;" only "value" is kept. Text behind the last ';' would never become a
        // field.
        for (const char c : SongPack::InfoText(style, 98.5)) {
            if (c == ';') {
                fields.push_back(field);
                field.clear();
            } else if (c == ':') {
                field.clear();
            } else {
                field += c;
            }
        }
        // Fatal, because the checks below index up to field 10.
        ASSERT_EQ(fields.size(), 11u);
        EXPECT_EQ(fields[0], style.title);
        EXPECT_EQ(std::atoi(fields[3].c_str()), style.bpm);
        EXPECT_DOUBLE_EQ(std::atof(fields[4].c_str()), 98.5);
        EXPECT_EQ(std::atoi(fields[5].c_str()), 0);
        int offered = 0;
        for (int d = 0; d < 4; ++d) {
            // Fields 6 to 9 hold the four levels in order of difficulty, including those of 100 or
            // more that mean not offered.
            const int level = std::atoi(fields[6 + d].c_str());
            EXPECT_EQ(level, style.levels[d]);
            offered += level < 100 ? 1 : 0;
        }
        allFour = allFour || offered == 4;
        oneMissing = oneMissing || offered == 3;
        EXPECT_LE(fields[10].size(), 63u);
    }
    EXPECT_TRUE(allFour);
    EXPECT_TRUE(oneMissing);
}

} // namespace
