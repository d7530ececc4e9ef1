/*
 * Turns a song's events into playable note rows for a chosen difficulty. The constructor keeps the
 * drum and lead events outside the intro and gives each a frame, a place in the bar and a
 * priority. Build then walks them once in time order, taking what the level's limits and the free
 * lanes allow and never revising an earlier choice. It leaves the candidates untouched, so one
 * writer can serve several difficulties. Format turns the finished rows into text.
 */
#include "ChartWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr int FramesPerSecond = 60;
constexpr int SpawnTravel = 320;  // px a note travels from the centre to its edge
constexpr int EarliestSpawn = 30; // a first note spawned this late needs no lead-in
// Frames left after the last note (or hold tail): enough for a missed note to leave the field and count
// before the play ends.
constexpr int EndClearance = 120;

// The limits of one difficulty. Gaps and lengths are in frames, so at 60 per second a gap of 28 is
// about 0.47 s and one of 6 is 0.1 s. A grid of 4 admits only whole beats, 1 every sixteenth.
struct Level {
    double speed;
    int minGapFrames;     // between any two note times
    int drumGrid;         // sixteenths: drum notes only on multiples of this
    int melodyGrid;       // the same for melody notes
    int holdMinFrames;    // melody notes at least this long become holds
    bool drumsEverywhere; // false: drums only where the melody is silent
    bool notesDuringHold;
    int chordSteps; // 0 none, 8: chords on half bars, 4: on every beat
};

// Indexed by difficulty; the values follow the field order of Level.
constexpr std::array<Level, 4> Levels{{
    {4.0, 28, 4, 4, 40, false, false, 0},
    {5.0, 14, 2, 2, 30, false, false, 0},
    {6.0, 9, 2, 1, 24, true, true, 8},
    {7.0, 6, 1, 1, 20, true, true, 4},
}};

bool IsDrum(Part part) {
    return part == Part::Kick || part == Part::Snare || part == Part::Clap;
}

} // namespace

ChartWriter::ChartWriter(const Song& song) : song(song) {
    std::vector<int> leadPitches;
    for (const MusicEvent& event : song.events) {
        const bool playable = IsDrum(event.part) || event.part == Part::Lead;
        if (!playable || event.section == SectionKind::Intro) {
            continue;
        }
        // Rounds to the nearest sixteenth within a bar of four beats: beat 5.5 is sixteenth 22, so
        // step 6. Only the step is snapped; the frame keeps the event's own time.
        const int step = static_cast<int>(std::lround(event.beat * 4.0)) % 16;
        // Build compares priorities only within one frame, where the step is normally shared and
        // the part decides. On step 4 a lead scores 1.15, a kick 1.0, a loud snare or clap 0.95
        // and a soft one 0.5.
        double priority = step == 0 ? 1.0 : step == 8 ? 0.9 : step % 4 == 0 ? 0.8 : step % 2 == 0 ? 0.5 : 0.3;
        if (event.part == Part::Lead) {
            priority += 0.35;
            leadPitches.push_back(event.pitch);
        } else if (event.part == Part::Kick) {
            priority += 0.2;
        } else {
            priority += event.velocity < 0.5 ? -0.3 : 0.15;
        }
        const int frame = Frame(event.beat);
        // Subtracting two rounded frames makes a hold end exactly on the frame of its end beat.
        // From 10.4 to 20.6 this gives 21 - 10 = 11, while rounding the length itself would give
        // 10.
        candidates.push_back({frame, step, event.part, event.pitch,
                              Frame(event.beat + event.lengthBeats) - frame, priority, event.section});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.frame < b.frame; });
    if (!leadPitches.empty()) {
        // For an even count this takes the upper middle: 60, 62, 64, 67 gives 64. The check for an
        // empty list protects the index.
        std::nth_element(leadPitches.begin(), leadPitches.begin() + leadPitches.size() / 2,
                         leadPitches.end());
        medianLeadPitch = leadPitches[leadPitches.size() / 2];
    }
}

int ChartWriter::Frame(double beat) const {
    return static_cast<int>(std::lround(song.Seconds(beat) * FramesPerSecond));
}

double ChartWriter::PlaySeconds() const {
    return song.LengthSeconds();
}

// The difficulty must be 0 to 3, as it indexes the table unchecked. Rows come out in time order,
// at most two per frame.
std::vector<ChartEntry> ChartWriter::Build(int difficulty) const {
    const Level& level = Levels[static_cast<std::size_t>(difficulty)];
    // A lane rests longer than the field as a whole: 56, 28, 18 and 16 frames for the four levels,
    // the last raised from 12 by the minimum.
    const int laneGap = std::max(2 * level.minGapFrames, 16);
    const int lastFrame = static_cast<int>(PlaySeconds() * FramesPerSecond) - EndClearance;
    const int travel = static_cast<int>(SpawnTravel / level.speed);

    // Candidates sharing a time form one slot.
    std::map<int, std::vector<const Candidate*>> slots;
    for (const Candidate& candidate : candidates) {
        // The pointers stay valid because Build does not change the candidates, and the map yields
        // the slots in rising frame order.
        slots[candidate.frame].push_back(&candidate);
    }

    std::vector<ChartEntry> rows;
    std::array<int, 4> laneFreeAt{0, 0, 0, 0};
    int lastNote = -1000;
    int holdEnd = -1000;
    int lastLeadPitch = medianLeadPitch;
    bool lastLeadRight = false;
    int kickSide = 0;
    int snareSide = 0;

    // Leads at or above the median go to the top row, and a rising pitch goes right. After 64 with
    // median 64, a 67 takes lane 1 and a repeated 67 lane 0. Kicks alternate along the bottom,
    // snares and claps along the top. This only reads the state; noteOn advances it.
    const auto preferredLane = [&](const Candidate& c) {
        if (c.part == Part::Lead) {
            const bool top = c.pitch >= medianLeadPitch;
            const bool right = c.pitch == lastLeadPitch ? !lastLeadRight : c.pitch > lastLeadPitch;
            return (top ? 0 : 2) + (right ? 1 : 0);
        }
        if (c.part == Part::Kick) {
            return 2 + kickSide;
        }
        return snareSide;
    };
    const auto freeLane = [&](int preferred, int frame, int taken) {
        // Flipping bit 0 changes the side and bit 1 the row, so lane 1 is followed by 0, 3 and 2.
        // The result is -1 only when no lane is free.
        for (const int flip : {0, 1, 2, 3}) {
            const int lane = preferred ^ flip;
            if (lane != taken && laneFreeAt[lane] <= frame) {
                return lane;
            }
        }
        return -1;
    };
    const auto noteOn = [&](const Candidate& c) {
        if (c.part == Part::Lead) {
            // Runs only for placed notes, so skipped ones do not disturb the alternation. The
            // direction must be worked out before the last pitch is overwritten.
            lastLeadRight = c.pitch == lastLeadPitch ? !lastLeadRight : c.pitch > lastLeadPitch;
            lastLeadPitch = c.pitch;
        } else if (c.part == Part::Kick) {
            kickSide ^= 1;
        } else {
            snareSide ^= 1;
        }
    };

    for (auto& [frame, group] : slots) {
        // A note must spawn no earlier than frame 30. At speed 4 it travels 80 frames, so the
        // first can be hit at frame 110.
        if (frame - travel < EarliestSpawn || frame - lastNote < level.minGapFrames) {
            continue;
        }
        // The hold's influence lasts one minimum gap beyond its end. On levels that allow notes in
        // this time, they can be neither holds nor chords.
        const bool duringHold = frame < holdEnd + level.minGapFrames;
        if (duringHold && !level.notesDuringHold) {
            continue;
        }
        std::vector<const Candidate*> usable;
        const bool melodyHere =
            std::any_of(group.begin(), group.end(), [](const Candidate* c) { return c->part == Part::Lead; });
        for (const Candidate* c : group) {
            const bool onGrid = c->step % (c->part == Part::Lead ? level.melodyGrid : level.drumGrid) == 0;
            const bool drumAllowed = level.drumsEverywhere || !melodyHere || c->part == Part::Lead;
            const bool easyDrum = difficulty > 0 || c->part != Part::Snare;
            if (onGrid && drumAllowed && easyDrum) {
                usable.push_back(c);
            }
        }
        if (usable.empty()) {
            continue;
        }
        std::stable_sort(usable.begin(), usable.end(),
                         [](const Candidate* a, const Candidate* b) { return a->priority > b->priority; });
        const Candidate& first = *usable.front();
        const bool hold =
            first.part == Part::Lead && first.lengthFrames >= level.holdMinFrames && !duringHold;
        const int endFrame = frame + (hold ? first.lengthFrames : 0);
        // Drops the slot rather than shortening the hold. The loop goes on, because a later note
        // without a tail may still end in time.
        if (endFrame > lastFrame) {
            continue;
        }
        const int lane = freeLane(preferredLane(first), frame, -1);
        if (lane < 0) {
            continue;
        }
        noteOn(first);
        if (hold) {
            rows.push_back({frame, lane, 1, first.lengthFrames, level.speed});
            holdEnd = endFrame;
            // At level 2, a hold from frame 600 for 48 frames ends at 648 and keeps its lane
            // closed until 666.
            laneFreeAt[lane] = endFrame + laneGap;
        } else {
            rows.push_back({frame, lane, IsDrum(first.part) ? 0 : 2, 0, level.speed});
            laneFreeAt[lane] = frame + laneGap;
        }
        lastNote = frame;
        // A second lane on strong beats of the busy sections, from a different instrument.
        const bool strong = level.chordSteps > 0 && first.step % level.chordSteps == 0 &&
                            (first.section == SectionKind::Chorus ||
                             (level.chordSteps == 4 && first.section == SectionKind::Verse));
        // With chordSteps 8 only steps 0 and 8 of a chorus qualify; with 4, every beat of a chorus
        // or verse does.
        if (!strong || hold || duringHold) {
            continue;
        }
        for (std::size_t i = 1; i < usable.size(); ++i) {
            const Candidate& second = *usable[i];
            if (second.part == first.part) {
                continue;
            }
            const int other = freeLane(preferredLane(second), frame, lane);
            // freeLane has tried every lane, so another candidate would fail as well.
            if (other < 0) {
                break;
            }
            noteOn(second);
            rows.push_back({frame, other, IsDrum(second.part) ? 0 : 2, 0, level.speed});
            laneFreeAt[other] = frame + laneGap;
            break;
        }
    }
    return rows;
}

std::string ChartWriter::Format(const std::vector<ChartEntry>& rows) {
    std::string text;
    char line[64];
    for (const ChartEntry& row : rows) {
        // A hold in lane 2 at frame 600 for 48 frames at speed 6 becomes 600,2,1,48,6. Four
        // full-size ints and a %g value still fit in the 64 bytes.
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%g\n", row.hitFrame, row.lane, row.kind, row.holdLength,
                      row.speed);
        text += line;
    }
    return text;
}
