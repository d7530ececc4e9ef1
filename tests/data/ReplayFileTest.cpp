// The replay file: what is written reads back the same, and a file that is not a sound replay ends in
// a clear error before anything large is taken for it.
#include "TestGame.h"
#include "data/replay/ReplayCodec.h"
#include "data/replay/ReplayStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace {

// A replay that uses every part of the format: idle updates, a held lane, corrections in both
// directions, a pause, presses and judgements. The updates of the presses and judgements must stay
// below 500, the number of frames, or the decoder would refuse them. The tests below change copies
// of this replay, so a new value here also changes what they compare.
Replay Sample() {
    Replay replay;
    replay.header.chart.fill(0xAB);
    replay.header.title = "Fixture Song";
    replay.header.difficulty = 2;
    replay.header.speed = 1.5;
    replay.header.audioOffsetMs = -40;
    replay.header.date = 1765800000;
    replay.header.result = {{10, 2, 1, 1, 3}, 11200, 9, 0, 11200, 3};
    replay.frames.assign(500, 0);
    for (std::uint32_t i = 200; i < 210; ++i) {
        // The first update of the press has held count 1 and the nine after it 2, which makes two
        // runs out of one key press.
        replay.frames[i] = WithLaneState(0, 1, LaneStateOf(i == 200 ? 1 : 2, 0));
    }
    replay.frames[210] = WithLaneState(CorrectionForward, 1, LaneStateOf(0, 1));
    replay.frames[300] = PausedFrame | CorrectionBack;
    replay.presses = {{200, 1, 3290}, {420, 3, -12}};
    replay.judgements = {{205, 1, 2}, {480, 0, 8}};
    return replay;
}

// The body of an encoded replay, as the file compresses it.
std::vector<std::uint8_t> BodyOf(const std::vector<std::uint8_t>& file) {
    // Bytes 0 to 3 are the magic, 4 and 5 the version, 6 to 9 the size of the unpacked body with
    // the low byte first. The compressed body starts at byte 10.
    const std::uint32_t size = file[6] | file[7] << 8 | file[8] << 16 | file[9] << 24;
    std::vector<std::uint8_t> body(size);
    uLongf length = size;
    EXPECT_EQ(uncompress(body.data(), &length, file.data() + 10, file.size() - 10), Z_OK);
    return body;
}

// A file around a body, declaring `declared` bytes for it (its own size when negative).
std::vector<std::uint8_t> FileOf(const std::vector<std::uint8_t>& body, long long declared = -1) {
    // A declared size that differs from the real one lets a test lie about the length while the
    // compressed data stays intact. The version is always 1 here; a test that needs another one
    // overwrites byte 4 afterwards.
    const auto size = static_cast<std::uint32_t>(declared < 0 ? body.size() : declared);
    std::vector<std::uint8_t> file = {'Z', 'L', 'V', 'R', 1, 0};
    for (int i = 0; i < 4; ++i) {
        file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    // compressBound gives the largest size the packed data can take. compress then sets the real
    // size, and only that many bytes go into the file.
    uLongf packed = compressBound(body.size());
    std::vector<std::uint8_t> out(packed);
    compress(out.data(), &packed, body.data(), body.size());
    file.insert(file.end(), out.begin(), out.begin() + static_cast<long>(packed));
    return file;
}

void Varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    // Seven bits go into each byte, lowest first, and the top bit says that more follow. 300
    // becomes AC 02: its low seven bits are 2C, plus 80, and 300 >> 7 is 2. A value of 0 still
    // takes one byte.
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// The header's bytes, followed by a journal written by hand.
std::vector<std::uint8_t> BodyWithJournal(const std::vector<std::uint64_t>& journal) {
    // Without frames, presses and judgements the body is the header plus four counts of zero, each
    // one byte long, so cutting four bytes leaves the header alone. The journal is then: update
    // count, run count, a value and a length for each run, press count, presses, judgement count,
    // judgements. {10, 1, 0, 10, 0, 0} is thus ten updates in one run of value 0, with no press
    // and no judgement.
    Replay empty = Sample();
    empty.frames.clear();
    empty.presses.clear();
    empty.judgements.clear();
    std::vector<std::uint8_t> body = BodyOf(EncodeReplay(empty));
    body.resize(body.size() - 4); // its four empty counts
    for (std::uint64_t value : journal) {
        Varint(body, value);
    }
    return body;
}

// For tests that only care about the status and the message; what was read is dropped.
ReplayStatus Decode(const std::vector<std::uint8_t>& bytes, std::string& problem) {
    Replay replay;
    return DecodeReplay(bytes.data(), bytes.size(), replay, problem);
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay replay = Sample();
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    Replay back;
    std::string problem;
    ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), back, problem), ReplayStatus::Read) << problem;
    EXPECT_EQ(back.header.chart, replay.header.chart);
    EXPECT_EQ(back.header.title, replay.header.title);
    EXPECT_EQ(back.header.difficulty, 2);
    EXPECT_EQ(back.header.speed, 1.5);
    EXPECT_EQ(back.header.audioOffsetMs, -40);
    EXPECT_EQ(back.header.date, 1765800000);
    EXPECT_EQ(back.header.result, replay.header.result);
    EXPECT_EQ(back.frames, replay.frames);
    EXPECT_EQ(back.presses, replay.presses);
    EXPECT_EQ(back.judgements, replay.judgements);
    EXPECT_LT(bytes.size(), 200U) << "runs of equal updates take a few bytes";
}

TEST(ReplayFile, LaneStatesKeepWhatTheJudgementReads) {
    // The stored state is coarser than the counts: held stops at 2, so 500 comes back as 2, and a
    // released count is kept only when it is 1, so 7 comes back as 0.
    const struct {
        int held;
        int released;
        int heldBack;
        int releasedBack;
    } table[] = {{0, 0, 0, 0}, {0, 1, 0, 1},   {0, 7, 0, 0}, {1, 0, 1, 0},
                 {2, 0, 2, 0}, {500, 0, 2, 0}, {3, 1, 2, 1}};
    for (const auto& row : table) {
        const int state = LaneStateOf(row.held, row.released);
        for (int lane = 0; lane < 4; ++lane) {
            // Starts with the twelve low bits set, so a WithLaneState that added the new state
            // without clearing the lane's old bits would not give the state back.
            const ReplayFrame frame = WithLaneState(PausedFrame | 0x0FFF, lane, state);
            EXPECT_EQ(LaneStateIn(frame, lane), state);
            EXPECT_EQ(frame & PausedFrame, PausedFrame) << "the other bits stay";
        }
        EXPECT_EQ(HeldOfLaneState(state), row.heldBack) << row.held << "/" << row.released;
        EXPECT_EQ(ReleasedOfLaneState(state), row.releasedBack) << row.held << "/" << row.released;
    }
}

TEST(ReplayFile, HostileFilesEndInClearErrors) {
    const std::vector<std::uint8_t> good = EncodeReplay(Sample());
    std::vector<std::uint8_t> flipped = good;
    // XOR with a value other than zero always changes the byte, and the middle of the file lies
    // within the compressed body.
    flipped[good.size() / 2] ^= 0x5A;
    std::vector<std::uint8_t> otherVersion = good;
    // The encoder writes versions 1 to 3, so 4 is the first one the decoder does not know.
    otherVersion[4] = 4;
    const std::vector<std::uint8_t> body = BodyOf(good);
    std::vector<std::uint8_t> trailing = body;
    // The extra byte goes into the body before it is compressed. Unpacking therefore succeeds, and
    // only the check that the journal ends with the body can find it.
    trailing.push_back(0);
    const std::uint64_t limit = ReplayFrameLimit;
    // A sound start that promises one judgement, followed by eleven bytes that each say "more
    // follows". A 64-bit number takes ten bytes at most, so the decoder has to stop by itself.
    std::vector<std::uint8_t> endless = BodyWithJournal({10, 1, 0, 10, 0, 1});
    endless.insert(endless.end(), 11, 0xFF);

    // The sizes and counts are refused by comparing them with what is really there: a few
    // compressed bytes cannot unpack to 8 MiB, and a body with a handful of bytes left cannot hold
    // as many runs as ReplayFrameLimit. The hand-written journals break one rule each. With ten
    // updates, a run of 11 goes past the end, a run of 5 falls short, and a press at update 10 is
    // outside, since the last update is 9.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ReplayStatus status;
        const char* says;
    } table[] = {
        {"empty", {}, ReplayStatus::Truncated, "first bytes"},
        {"another file", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0}, ReplayStatus::NotAReplay, "not a replay"},
        {"magic only", {'Z', 'L', 'V', 'R', 1}, ReplayStatus::Truncated, "first bytes"},
        {"other version", otherVersion, ReplayStatus::OtherVersion, "version 4"},
        {"cut in the middle",
         {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
         ReplayStatus::Truncated,
         "cut short"},
        {"cut before the checksum", {good.begin(), good.end() - 2}, ReplayStatus::Truncated, "cut short"},
        {"damaged", flipped, ReplayStatus::Corrupt, "damaged"},
        {"body of 4 GiB", FileOf(body, 0xFFFFFFFFLL), ReplayStatus::Corrupt, "more than a replay may hold"},
        {"body of 8 MiB from a few bytes", FileOf(body, 8LL << 20), ReplayStatus::Corrupt,
         "more than the file can hold"},
        {"body longer than declared", FileOf(body, static_cast<long long>(body.size()) - 1),
         ReplayStatus::Corrupt, "damaged"},
        {"body shorter than declared", FileOf(body, static_cast<long long>(body.size()) + 1),
         ReplayStatus::Corrupt, "damaged"},
        {"more bytes after the journal", FileOf(trailing), ReplayStatus::Corrupt, "goes on"},
        {"header cut", FileOf({body.begin(), body.begin() + 40}), ReplayStatus::Corrupt, "ends inside"},
        {"updates beyond the limit", FileOf(BodyWithJournal({limit + 1, 0, 0, 0})), ReplayStatus::Corrupt,
         "update count is out of range"},
        {"runs claiming more than the body", FileOf(BodyWithJournal({limit, limit, 0, 0})),
         ReplayStatus::Corrupt, "claims more than the body holds"},
        {"a run past the update count", FileOf(BodyWithJournal({10, 1, 0, 11, 0, 0})), ReplayStatus::Corrupt,
         "a run is out of range"},
        {"runs short of the update count", FileOf(BodyWithJournal({10, 1, 0, 5, 0, 0})),
         ReplayStatus::Corrupt, "do not add up"},
        {"an empty run", FileOf(BodyWithJournal({10, 2, 0, 0, 0, 10, 0, 0})), ReplayStatus::Corrupt, "empty"},
        {"an unknown lane state", FileOf(BodyWithJournal({10, 1, 3, 10, 0, 0})), ReplayStatus::Corrupt,
         "unknown lane state"},
        {"a correction both ways", FileOf(BodyWithJournal({10, 1, 3U << 12, 10, 0, 0})),
         ReplayStatus::Corrupt, "both ways"},
        {"a press after the end", FileOf(BodyWithJournal({10, 1, 0, 10, 1, 10, 0, 0, 0})),
         ReplayStatus::Corrupt, "outside the play"},
        {"a press count beyond the body", FileOf(BodyWithJournal({10, 1, 0, 10, 1000000, 0})),
         ReplayStatus::Corrupt, "claims more"},
        {"a judgement of no grade", FileOf(BodyWithJournal({10, 1, 0, 10, 0, 1, 2, 0x03})),
         ReplayStatus::Corrupt, "judgement is out of range"},
        {"a number that never ends", FileOf(endless), ReplayStatus::Corrupt, "too long"},
    };
    for (const auto& row : table) {
        std::string problem;
        EXPECT_EQ(Decode(row.bytes, problem), row.status) << row.name << ": " << problem;
        // Most rows share the status Corrupt, so the text is what shows that the intended check
        // refused the file and not an earlier one.
        EXPECT_NE(problem.find(row.says), std::string::npos) << row.name << ": " << problem;
    }
}

TEST(ReplayStore, KeepsTheBestAndTheLastFiftyPlays) {
    TempGameFolder folder;
    Replay replay = Sample();
    std::string problem;
    // The true marks this play as the new best. The plays in the loop pass false, so they may push
    // out old recent files but must not touch the best one.
    ASSERT_TRUE(SaveReplay(replay, true, problem)) << problem;
    // Saves five more than are kept. All of them carry the same date, so the store has to give
    // them separate files even then, or the count below would come out too low.
    for (int i = 0; i < KeptRecentReplays + 5; ++i) {
        replay.header.result.score = i;
        ASSERT_TRUE(SaveReplay(replay, false, problem)) << problem;
    }
    int recent = 0;
    for (const auto& entry : std::filesystem::directory_iterator("dat/replay")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        // The best replay ends in ".zrp" as well, so it has to be left out of the count by its
        // longer ending.
        recent += name.ends_with(".zrp") && !name.ends_with(".best.zrp") ? 1 : 0;
    }
    EXPECT_EQ(recent, KeptRecentReplays);

    Replay best;
    ASSERT_EQ(ReadReplayFile(BestReplayPath("Fixture Song", 2), best, problem), ReplayStatus::Read)
        << problem;
    EXPECT_EQ(BestReplayPath("Fixture Song", 2), "dat/replay/Fixture Song_H.best.zrp");
    EXPECT_EQ(best.header.result, Sample().header.result) << "the best stays while the record stands";

    // A file that is not there and a path that cannot be read as a file have different statuses,
    // so a caller can tell "no replay yet" from trouble.
    EXPECT_EQ(ReadReplayFile("dat/replay/none.zrp", best, problem), ReplayStatus::Missing);
    EXPECT_EQ(ReadReplayFile("dat/replay", best, problem), ReplayStatus::Unreadable) << "a folder";
    // A title that would lead out of the folder gives an empty path, as HighScorePath does.
    EXPECT_EQ(BestReplayPath("../x", 0), "");
}

TEST(ReplayStore, AFolderThatCannotBeMadeIsReported) {
    TempGameFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before SaveReplay tries to make a folder of that name.
    std::ofstream("dat/replay") << "a file where the folder belongs";
    std::string problem;
    EXPECT_FALSE(SaveReplay(Sample(), true, problem));
    EXPECT_NE(problem.find("dat/replay"), std::string::npos) << problem;
}

} // namespace

namespace {

Replay PracticeSample() {
    Replay replay = Sample();
    replay.header.practice.ratePercent = 75;
    replay.header.practice.fromMs = 30000;
    replay.header.practice.toMs = 45500;
    replay.header.practice.loop = true;
    replay.header.practice.random = true;
    // Larger than the greatest signed 32-bit number, so a seed that passed through an int on its
    // way would come back changed.
    replay.header.practice.randomSeed = 4000000000U;
    replay.header.practice.sudden = true;
    // A restart is allowed only in a practice replay; the last case of the version 2 test relies
    // on this frame.
    replay.frames[400] = RestartFrame;
    return replay;
}

std::uint32_t VersionOf(const std::vector<std::uint8_t>& file) {
    return file[4] | file[5] << 8;
}

} // namespace

// A practice replay keeps its rate, section, modifiers and restarts in version 2; a normal play is still
// written as version 1, byte for byte as before.
TEST(ReplayFile, PracticeIsKeptInVersionTwoAndANormalPlayStaysVersionOne) {
    EXPECT_EQ(VersionOf(EncodeReplay(Sample())), 1U);
    const Replay replay = PracticeSample();
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    EXPECT_EQ(VersionOf(bytes), 2U);
    Replay back;
    std::string problem;
    ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), back, problem), ReplayStatus::Read) << problem;
    EXPECT_EQ(back.header.practice, replay.header.practice);
    EXPECT_EQ(back.frames, replay.frames);
    EXPECT_EQ(back.header.result, replay.header.result);

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Practice&);
        const char* problem;
    };
    // Each change starts from the sound practice sample. 73 lies inside the allowed range, so only
    // the check of the steps can refuse it, and an end at 20000 comes before the start at 30000.
    // The last case resets the practice but keeps the restart at update 400, which then has no
    // place in the replay.
    const Case cases[] = {
        {"rate below 0.50", [](Practice& p) { p.ratePercent = 45; }, "rate"},
        {"rate above 2.00", [](Practice& p) { p.ratePercent = 205; }, "rate"},
        {"rate off its steps", [](Practice& p) { p.ratePercent = 73; }, "rate"},
        {"section backwards", [](Practice& p) { p.toMs = 20000; }, "section"},
        {"section past an hour", [](Practice& p) { p.fromMs = 4000000; }, "section"},
        {"restart in a normal play", [](Practice& p) { p = Practice{}; }, "an update is out of range"},
    };
    for (const Case& c : cases) {
        Replay bad = PracticeSample();
        c.change(bad.header.practice);
        // EncodeReplay writes these values without complaint, so it is the decoder that has to
        // refuse them.
        const std::vector<std::uint8_t> file = EncodeReplay(bad);
        Replay read;
        std::string why;
        EXPECT_EQ(DecodeReplay(file.data(), file.size(), read, why), ReplayStatus::Corrupt) << c.name;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.name << ": " << why;
    }
}

// A play judged at its keys' times is version 3, with or without a practice; an unknown judging flag is
// refused.
TEST(ReplayFile, KeyTimingIsKeptInVersionThree) {
    // Key timing alone decides on version 3. The run without a practice shows that its default
    // values also survive in that version.
    for (const bool practice : {false, true}) {
        Replay replay = practice ? PracticeSample() : Sample();
        replay.header.keyTiming = true;
        const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
        EXPECT_EQ(VersionOf(bytes), 3U);
        Replay back;
        std::string problem;
        ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), back, problem), ReplayStatus::Read) << problem;
        EXPECT_TRUE(back.header.keyTiming);
        EXPECT_EQ(back.header.practice, replay.header.practice);
        EXPECT_EQ(back.frames, replay.frames);
        EXPECT_EQ(back.presses, replay.presses);
        EXPECT_EQ(back.header.result, replay.header.result);
    }
    Replay replay = Sample();
    replay.header.keyTiming = true;
    std::vector<std::uint8_t> body = BodyOf(EncodeReplay(replay));
    std::vector<std::uint8_t> file = FileOf(body);
    // FileOf always writes version 1, but this body has the layout of version 3.
    file[4] = 3;
    std::string problem;
    // Proves that the file put together by hand is sound, so the refusal further down can only
    // come from the one byte changed there.
    ASSERT_EQ(Decode(file, problem), ReplayStatus::Read) << problem;
    // The flags follow the result's last value, the rank (3), which is one byte.
    const std::vector<std::uint8_t> header = BodyOf(EncodeReplay(Sample()));
    std::size_t at = 0;
    // Both bodies come from the same sample and are equal up to the flags, which version 1 does
    // not have. The first difference is therefore the place of the flags, whatever the length of
    // the fields before it.
    while (at < header.size() && header[at] == body[at]) {
        ++at;
    }
    ASSERT_LT(at, body.size());
    // Sets a flag the decoder does not know and leaves the rest of the body as it was.
    body[at] = 4;
    file = FileOf(body);
    file[4] = 3;
    EXPECT_EQ(Decode(file, problem), ReplayStatus::Corrupt);
    EXPECT_NE(problem.find("judging"), std::string::npos) << problem;
}
