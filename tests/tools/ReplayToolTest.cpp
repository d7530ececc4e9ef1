// --autoplay --record and --replay: the automatic player's replay re-judges to its result; a journal
// changed on the way is caught at its first differing update; a replay that cannot be re-judged says why.
#include "TestGame.h"
#include "ToolRun.h"
#include "data/replay/ReplayStore.h"
#include "platform/files/AtomicFile.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records the automatic player on the fixture song, alters copies of the replay and judges them
// again. Files use relative names, which works because the temporary game folder is the current
// directory. Each Run replaces `out` and `err`.
class ReplayToolTest : public testing::Test {
protected:
    ReplayToolTest() { folder.CopyDat(PlayFixtureDat()); }
    int Run(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        const int code = run(tool, args);
        out = run.out;
        err = run.err;
        return code;
    }
    // The automatic player's replay of the fixture's chart, kept in demo.zrp.
    Replay Recorded(std::vector<std::string> args) {
        // Callers pass the play's own options. Each call overwrites demo.zrp and leaves the
        // automatic player's JSON in `out`.
        args.insert(args.end(), {"--record", "demo.zrp"});
        EXPECT_EQ(Run(RunAutoplay, args), 0) << err;
        Replay replay;
        std::string problem;
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a Replay.
        EXPECT_EQ(ReadReplayFile("demo.zrp", replay, problem), ReplayStatus::Read) << problem;
        return replay;
    }
    void Write(const std::string& path, const Replay& replay) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
        std::string problem;
        // The explicit size keeps zero bytes in the encoded replay from cutting it short. A failed
        // ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(ReplaceFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem));
    }

    TempGameFolder folder;
    ToolRun run;
    std::string out;
    std::string err;
};

TEST_F(ReplayToolTest, TheAutomaticPlayersReplayReJudgesToItsResult) {
    const Replay replay = Recorded({"Fixture Song", "0", "--speed", "1.5"});
    const std::string autoplay = out;
    EXPECT_EQ(Run(RunReplay, {"demo.zrp"}), 0) << err;
    EXPECT_EQ(out, autoplay) << "the same JSON";
    EXPECT_EQ(replay.header.speed, 1.5);
    // One judgement for each of the chart's ten notes.
    EXPECT_EQ(replay.judgements.size(), 10U);
}

TEST_F(ReplayToolTest, AChangedJournalOrResultIsCaughtAtItsFirstDifference) {
    const Replay replay = Recorded({"Fixture Song", "0"});
    // front() below needs at least one judgement, so the test stops here when there is none.
    ASSERT_FALSE(replay.judgements.empty());

    // The first press taken back: that note is judged later or not at all.
    Replay unpressed = replay;
    const ReplayJudgement first = replay.judgements.front();
    // Changes up to three frames from the first judgement on: one at frame 60 gives 60, 61 and 62.
    // The size check keeps a late judgement from running past the journal's end.
    for (std::uint32_t frame = first.frame; frame < first.frame + 3 && frame < unpressed.frames.size();
         ++frame) {
        unpressed.frames[frame] = WithLaneState(unpressed.frames[frame], first.lane, LaneStateOf(0, 2));
    }
    Write("unpressed.zrp", unpressed);
    EXPECT_EQ(Run(RunReplay, {"unpressed.zrp"}), 1);
    // The colon closes the number, so an expected 12 is not found in "at update 120:".
    EXPECT_NE(err.find("at update " + std::to_string(first.frame) + ":"), std::string::npos) << err;

    Replay boasting = replay;
    // The journal is untouched, so the judging itself agrees and the difference lies in the stated
    // score alone.
    boasting.header.result.score += 1000;
    Write("boasting.zrp", boasting);
    EXPECT_EQ(Run(RunReplay, {"boasting.zrp"}), 1);
    EXPECT_NE(err.find("differs from the one the replay states"), std::string::npos) << err;
}

TEST_F(ReplayToolTest, AReplayThatCannotBeReJudgedSaysWhy) {
    const Replay replay = Recorded({"Fixture Song", "0"});
    // Each copy changes one thing in a good replay, so its message can be traced to that change.
    Replay otherSong = replay;
    otherSong.header.title = "Gone";
    Write("gone.zrp", otherSong);
    Replay otherChart = replay;
    // The fixture song has an EASY chart and no other, so difficulty 3 names a chart that is not
    // there.
    otherChart.header.difficulty = 3;
    Write("expert.zrp", otherChart);
    Replay endless = replay;
    // One frame below the limit, so the refusal expected is the one about the chart's length and
    // not one about ReplayFrameLimit.
    endless.frames.resize(ReplayFrameLimit - 1);
    Write("endless.zrp", endless);
    folder.WriteFile("other.zrp", "ZLVR\x07");

    const struct {
        const char* file;
        const char* says;
    } table[] = {
        {"missing.zrp", "no such file"},
        {"other.zrp", "first bytes"},
        {"gone.zrp", "\"Gone\" is missing"},
        {"expert.zrp", "difficulty 3) is missing"},
        {"endless.zrp", "more updates than a play of its chart can take"},
    };
    for (const auto& row : table) {
        // Exit code 2 means the replay could not be judged, as opposed to 1 for one judged with a
        // different result.
        EXPECT_EQ(Run(RunReplay, {row.file}), 2) << row.file;
        EXPECT_NE(err.find(row.says), std::string::npos) << row.file << ": " << err;
        EXPECT_TRUE(out.empty()) << row.file;
    }
}

// What a program printed on stdout, and its exit code.
struct Ran {
    std::string out;
    // Stays -1 when the command cannot be started or is ended by a signal, which no real exit code
    // (0 to 255) can equal.
    int code = -1;
};

// popen hands the command to the shell, so quoting and redirection work. It captures stdout;
// stderr goes to the test's own unless the command redirects it.
Ran RunCommand(const std::string& command) {
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return ran;
    }
    char buffer[4096];
    // Reads until fread returns 0, so the output is drained before pclose waits for the command to
    // end.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        ran.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// The server runs zelvonia-judge, --replay runs the same judge in the game: both say the same, and the
// judge needs no window, sound or desktop library.
TEST_F(ReplayToolTest, TheJudgeProgramSaysWhatReplaySaysWithoutADesktopLibrary) {
    Recorded({"Fixture Song", "0", "--rate", "0.75", "--mods", "mirror"});
    // The commands below put this path in single quotes so that the shell keeps a folder name with
    // spaces in one piece.
    const std::string judge = std::string(ZELVONIA_BINARY_DIR) + "/zelvonia-judge";
    ASSERT_EQ(Run(RunReplay, {"demo.zrp"}), 0) << err;
    const Ran judged = RunCommand("'" + judge + "' --replay demo.zrp 2>/dev/null");
    EXPECT_EQ(judged.code, 0);
    EXPECT_EQ(judged.out, out);

    Replay changed = Recorded({"Fixture Song", "0"});
    // A single point is enough to make the stated result differ.
    changed.header.result.score += 1;
    Write("changed.zrp", changed);
    EXPECT_EQ(RunCommand("'" + judge + "' --replay changed.zrp 2>/dev/null").code, 1);
    EXPECT_EQ(RunCommand("'" + judge + "' --replay missing.zrp 2>/dev/null").code, 2);

    // ldd also lists libraries that come in through other libraries, so an indirect dependency on
    // a desktop library would show too.
    const Ran libraries = RunCommand("ldd '" + judge + "'");
    ASSERT_EQ(libraries.code, 0);
    // Finding libzip proves that the list is a real one; otherwise the absences checked below
    // could pass on empty output.
    EXPECT_NE(libraries.out.find("libzip"), std::string::npos) << libraries.out;
    for (const char* desktop : {"libSDL2", "libX11", "libasound", "libpulse", "libvorbis", "libfontconfig"}) {
        EXPECT_EQ(libraries.out.find(desktop), std::string::npos) << desktop << " in\n" << libraries.out;
    }
}

} // namespace
