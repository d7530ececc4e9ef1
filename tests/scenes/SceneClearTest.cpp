/*
 * Drives the result screen against a headless backend and checks what it computes, draws, plays
 * and writes to disk. Show loads a finished play and runs the scene to timer 1 of its showing
 * phase; Step then advances it update by update, so a test reaches timer t with t - 1 further
 * steps. Draw checks see the latest picture, whereas sound checks search the recorded events. The
 * tests share real paths under dat, which SetUp empties, and settings placed in the context before
 * Show shape the result.
 */
#include "scenes/result/SceneClear.h"

#include "FakeContext.h"
#include "StandInFolderTest.h"
#include "core/settings/SystemIni.h"
#include "data/scores/HighScoreFile.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

// Reads the scene's own fields for the assertions. It stays at global scope because a class in the
// unnamed namespace would be a different type from one that a header can name as a friend.
class SceneClearProbe {
public:
    static int Score(const SceneClear& s) { return s.score; }
    static int Rank(const SceneClear& s) { return s.rank; }
    static int ClearMark(const SceneClear& s) { return s.clearMark; }
    static int Phase(const SceneClear& s) { return s.phase; }
    static int Timer(const SceneClear& s) { return s.timer; }
};

namespace {

using ClearProbe = SceneClearProbe;
// The fade-in lasts this many updates; the next one is the first in ResultShowing and leaves the
// timer at 1.
constexpr int FadeInUpdates = 31;

// records is the number of notes in the chart, counts runs from the best grade to a miss, and
// score is the value before any clear bonus. A storedBest of -1 stands for a chart without a
// record.
struct FinishedPlay {
    int records;
    int counts[5];
    int score;
    int storedBest;
};

class SceneClearTest : public StandInFolderTest {
protected:
    void SetUp() override {
        // The pointer does not own the backend. Installing another one makes it stale, so tests
        // that do so assign it again and reload images and sounds.
        backend = &menus::InstallHeadless();
        std::filesystem::remove_all("dat/point");
        std::filesystem::create_directories("dat/point");
        context = std::make_unique<menus::FakeContext>();
        context->data.LoadImages();
        context->data.LoadSounds();
        SongInfo song{};
        std::strcpy(song.title, "Song");
        for (int d = 0; d < 4; ++d) {
            song.highScore[d] = -1;
            song.rank[d] = -1;
        }
        context->data.songs.assign(1, song);
        // Difficulty 1 appears as NORMAL in the heading and as the N in Song_N.sco.
        context->select.difficulty = 1;
        scene = std::make_unique<SceneClear>(context.get());
    }

    // Initialises the scene for a play and runs it to its first ResultShowing update.
    void Show(const FinishedPlay& play) {
        context->data.notes.assign(play.records, ChartNote{});
        std::copy(play.counts, play.counts + 5, context->game.counts);
        context->game.score = play.score;
        // Sets the best in the catalogue in memory and writes no file, so a record found on disk
        // afterwards came from the scene.
        context->data.songs[0].highScore[1] = play.storedBest;
        scene->Initialize();
        Step(FadeInUpdates + 1);
        // A failed assertion here leaves Show but not the calling test, which carries on with its
        // next line.
        ASSERT_EQ(ClearProbe::Phase(*scene), SceneClear::ResultShowing);
        ASSERT_EQ(ClearProbe::Timer(*scene), 1);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene->Update();
            // Cleared after the update and before drawing, so after several steps Draws holds the
            // last picture alone.
            backend->ClearScreen();
            scene->Draw();
            backend->AdvanceMs(16);
        }
    }
    // Searches the start events instead of asking what is playing, so a short sound that has
    // already ended still counts.
    bool Started(int sound) const {
        for (const SoundEvent& event : backend->SoundEvents()) {
            if (event.kind == SoundEvent::Kind::Start && event.handle == sound) {
                return true;
            }
        }
        return false;
    }
    bool DrawnImage(int image) const {
        for (const DrawCall& call : backend->Draws()) {
            if (call.image == image) {
                return true;
            }
        }
        return false;
    }
    // A missing file yields an empty string, so callers check the size before they compare bytes.
    std::string Record() const {
        std::ifstream file("dat/point/Song_N.sco", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    HeadlessBackend* backend = nullptr;
    std::unique_ptr<menus::FakeContext> context;
    std::unique_ptr<SceneClear> scene;
};

TEST_F(SceneClearTest, BonusRankMarkAndMusicFromThePlay) {
    // Rank and music treat their bounds differently: exactly 80 percent falls to rank 2 but still
    // earns seSa. The same rule gives the empty chart seSa, as 0 reaches 80 percent of 0, while
    // its rank is 4.
    const struct {
        FinishedPlay play;
        int score;
        int rank;
        int clearMark;
        bool topMusic; // seSa rather than seBcd
    } table[] = {
        {{10, {8, 0, 0, 1, 1}, 9000, -1}, 9000, 1, 0, true},    // exactly 90 %: rank 1
        {{10, {8, 0, 0, 1, 1}, 8000, -1}, 8000, 2, 0, true},    // exactly 80 %: rank 2, still seSa
        {{10, {8, 0, 0, 1, 1}, 7999, -1}, 7999, 2, 0, false},   // below 80 %: seBcd
        {{10, {7, 3, 0, 0, 0}, 12345, -1}, 14814, 0, 1, true},  // full combo, truncated
        {{10, {10, 0, 0, 0, 0}, 10000, -1}, 15000, 0, 2, true}, // all perfect wins over full combo
        {{10, {0, 0, 5, 5, 0}, 500, -1}, 500, 4, 0, false},
        {{0, {0, 0, 0, 0, 0}, 0, -1}, 0, 4, 0, true}, // no records: nothing was played, no mark
    };
    for (const auto& row : table) {
        // A new backend for each row drops the sounds started by earlier rows, which would
        // otherwise make the check on the other music fail. The handles belong to the backend,
        // hence the reload.
        backend = &menus::InstallHeadless();
        context->data.LoadImages();
        context->data.LoadSounds();
        Show(row.play);
        EXPECT_EQ(ClearProbe::Score(*scene), row.score) << row.play.score;
        EXPECT_EQ(ClearProbe::Rank(*scene), row.rank) << row.play.score;
        EXPECT_EQ(ClearProbe::ClearMark(*scene), row.clearMark) << row.play.score;
        const int music = row.topMusic ? context->data.seSa : context->data.seBcd;
        const int other = row.topMusic ? context->data.seBcd : context->data.seSa;
        EXPECT_EQ(backend->IsSoundPlaying(music), 1) << row.play.score;
        EXPECT_FALSE(Started(other)) << row.play.score;
    }
}

TEST_F(SceneClearTest, NewBestIsSavedAsTwelveBytesAndMarked) {
    Show({10, {10, 0, 0, 0, 0}, 10000, 9000});
    const std::string bytes = Record();
    ASSERT_EQ(bytes.size(), 12U);
    // Three 4-byte little-endian integers: score, rank and clear mark. 10000 with the all-perfect
    // bonus is 15000, or 0x3A98, stored as 98 3A 00 00.
    const unsigned char expected[12] = {0x98, 0x3A, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}; // 15000, rank 0, perfect
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);
    EXPECT_EQ(context->data.songs[0].highScore[1], 9000) << "the catalogue keeps the old best";
    // From timer 1 to timer 150, when the whole result is out.
    Step(149);
    EXPECT_TRUE(DrawnImage(context->data.imgJudge2[8])) << "new-record mark";
}

TEST_F(SceneClearTest, AChartWithoutNotesEarnsNoMarkAndWritesNoRecord) {
    // A score of 0 beats the stored -1, so it is the lack of notes that prevents the record here.
    // FirstResultOfZeroIsSaved has the same score with 10 notes and does save.
    Show({0, {0, 0, 0, 0, 0}, 0, -1});
    Step(149);
    EXPECT_EQ(ClearProbe::ClearMark(*scene), 0);
    EXPECT_FALSE(std::filesystem::exists("dat/point/Song_N.sco"));
    EXPECT_FALSE(DrawnImage(context->data.imgJudge2[5])) << "all-perfect mark";
    EXPECT_FALSE(DrawnImage(context->data.imgJudge2[6])) << "full-combo mark";
    EXPECT_FALSE(DrawnImage(context->data.imgJudge2[8])) << "new-record mark";
}

TEST_F(SceneClearTest, AFailedSaveIsShownInsteadOfTheNewRecordAndTheOldOneStays) {
    const unsigned char old[12] = {0x28, 0x23, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}; // 9000
    std::ofstream("dat/point/Song_N.sco", std::ios::binary).write(reinterpret_cast<const char*>(old), 12);
    // Without write permission on the folder no file can be created or replaced in it, but root is
    // not held back by this.
    std::filesystem::permissions("dat/point",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the scene can report.
    std::signal(SIGXFSZ, SIG_IGN); // and a full disk, which also stops root
    // The soft limit of 0 stops files from growing; the unlimited hard limit lets the soft one be
    // raised again later without privileges.
    const rlimit full{0, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    Show({10, {10, 0, 0, 0, 0}, 10000, 9000});
    // The limit applies to the whole process, so it is lifted before anything else has to write a
    // file.
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    // Restored after the limit is lifted; the other way round, a write in between could end the
    // process.
    std::signal(SIGXFSZ, SIG_DFL);
    // Later tests need write access to empty the folder again.
    std::filesystem::permissions("dat/point", std::filesystem::perms::owner_all);

    EXPECT_EQ(Record(), std::string(reinterpret_cast<const char*>(old), 12));
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_TRUE(backend->MessageBoxes()[0].text.starts_with("ハイスコアを保存できませんでした。"))
        << backend->MessageBoxes()[0].text;
    EXPECT_NE(backend->MessageBoxes()[0].text.find("Song_N.sco"), std::string::npos);
    Step(149);
    EXPECT_FALSE(DrawnImage(context->data.imgJudge2[8])) << "new-record mark";
    bool told = false;
    for (const DrawCall& call : backend->Draws()) {
        told = told || call.text == "RECORD NOT SAVED";
    }
    EXPECT_TRUE(told);
}

TEST_F(SceneClearTest, EqualScoreIsNotSavedAndShowsNoMark) {
    // A record has to be beaten, not matched. The miss and the bad rule out a bonus, so the final
    // score stays at 5000 and equals the stored best.
    Show({10, {8, 0, 0, 1, 1}, 5000, 5000});
    EXPECT_FALSE(std::filesystem::exists("dat/point/Song_N.sco"));
    Step(149);
    EXPECT_EQ(ClearProbe::Timer(*scene), 150);
    // The rank image is indexed by rank: 5000 of 10000 is 50 percent, which gives rank 3.
    EXPECT_TRUE(DrawnImage(context->data.imgResult[3]));
    EXPECT_FALSE(DrawnImage(context->data.imgJudge2[8]));
}

TEST_F(SceneClearTest, FirstResultOfZeroIsSaved) {
    // With no record the stored best is -1, so even 0 is higher and gets written.
    Show({10, {0, 0, 0, 0, 10}, 0, -1});
    EXPECT_EQ(Record().size(), 12U);
}

TEST_F(SceneClearTest, RevealTimelineWithSoundsAndTheRankStamp) {
    // One Great among nine Perfects makes a full combo, so the mark at 90 is image 6. The bonus
    // lifts 9500 to 11400, above 90 percent of 10000, so the stamp at 150 is rank 0.
    Show({10, {9, 1, 0, 0, 0}, 9500, -1});
    // The label images revealed by each timer value, in the order they appear.
    const struct {
        int timer;
        int image;
    } reveals[] = {
        {15, context->data.imgJudge2[0]},  {30, context->data.imgJudge2[1]},
        {45, context->data.imgJudge2[2]},  {60, context->data.imgJudge2[3]},
        {75, context->data.imgJudge2[4]},  {90, context->data.imgJudge2[6]},
        {120, context->data.imgJudge2[7]}, {150, context->data.imgResult[0]},
    };
    for (const auto& reveal : reveals) {
        // Stops one update short of the reveal, so that the image is seen absent and then present
        // one step later. For the first row that is 15 - 1 - 1 = 13 steps, ending at timer 14.
        Step(reveal.timer - 1 - ClearProbe::Timer(*scene));
        EXPECT_FALSE(DrawnImage(reveal.image)) << "before " << reveal.timer;
        Step();
        EXPECT_TRUE(DrawnImage(reveal.image)) << "at " << reveal.timer;
        if (reveal.timer == 90) {
            EXPECT_TRUE(Started(context->data.seFull));
        }
    }
    EXPECT_TRUE(Started(context->data.sePiron));
    ASSERT_EQ(context->effects.effects.size(), 1U) << "one rank stamp";
    // The prompt is not there yet at timer 150; 30 updates later it is.
    EXPECT_EQ(menus::FindText(backend->Draws(), "PRESS Z KEY..."), nullptr);
    Step(30);
    EXPECT_NE(menus::FindText(backend->Draws(), "PRESS Z KEY..."), nullptr);
    EXPECT_NE(menus::FindText(backend->Draws(), "-RESULT-   Song   NORMAL"), nullptr);
    // Still one, so the stamp is added once and not again on later updates.
    EXPECT_EQ(context->effects.effects.size(), 1U);
}

TEST_F(SceneClearTest, ZCountsOnlyAfterTimer150ThenFadesBackThroughLoading) {
    Show({10, {10, 0, 0, 0, 0}, 10000, -1});
    backend->SetKeyDown(KeyZ, true);
    Step(149); // held from timer 1 to 150: not a fresh press when it becomes acceptable
    backend->SetKeyDown(KeyZ, false);
    // The key is up for five updates, which gives the next press a fresh edge and shows that the
    // long hold left nothing pending.
    Step(5);
    EXPECT_EQ(ClearProbe::Phase(*scene), SceneClear::ResultShowing);
    backend->SetKeyDown(KeyZ, true);
    Step();
    backend->SetKeyDown(KeyZ, false);
    ASSERT_EQ(ClearProbe::Phase(*scene), SceneClear::ResultFadeOut);
    EXPECT_TRUE(Started(context->data.seCancel));
    Step(10);
    // After ten updates of fade-out the volume has dropped by 81, to 174.
    EXPECT_EQ(backend->SoundVolume(context->data.seSa), 255 - 9 * 9);
    Step(20);
    // Thirty updates into the fade nothing has moved yet; the next one makes both scene changes,
    // the return before the push.
    EXPECT_TRUE(context->moves.empty());
    Step();
    EXPECT_EQ(context->moves, (std::vector<std::string>{"return 1", "push 3"}));
    EXPECT_EQ(backend->IsSoundPlaying(context->data.seSa), 0);
    // The scene goes back to its first phase as it leaves.
    EXPECT_EQ(ClearProbe::Phase(*scene), SceneClear::ResultFadeIn);
}

// The given x is the place of the last digit. Digits are drawn from the right, each 24 further
// left, so 1207 puts 7 at 280 and 1 at 208. A value of 0 still draws one digit.
TEST_F(SceneClearTest, DrawNumberRightAlignsDigits) {
    scene->Initialize();
    const struct {
        int value;
        std::vector<std::pair<int, int>> digits; // (x, digit)
    } table[] = {
        {1207, {{280, 7}, {256, 0}, {232, 2}, {208, 1}}},
        {0, {{280, 0}}},
        {50, {{280, 0}, {256, 5}}},
    };
    for (const auto& row : table) {
        backend->ClearScreen();
        scene->DrawNumber(280, 148, row.value);
        std::vector<std::pair<int, int>> drawn;
        for (const DrawCall& call : backend->Draws()) {
            // Turns the image handle back into its digit by looking it up among the ten number
            // images.
            for (int digit = 0; digit < 10; ++digit) {
                if (call.image == context->data.imgNum3[digit]) {
                    drawn.emplace_back(static_cast<int>(call.x), digit);
                    EXPECT_EQ(call.y, 148);
                }
            }
        }
        EXPECT_EQ(drawn, row.digits) << row.value;
    }
}

TEST_F(SceneClearTest, FadeInWipeShrinksTowardTheTop) {
    context->data.notes.assign(1, ChartNote{});
    scene->Initialize();
    // Keeps the cells at x 0, one per row, since the other columns would repeat the row.
    const auto rows = [this] {
        std::vector<int> cells; // cell of each drawn row, top first
        for (const DrawCall& call : backend->Draws()) {
            for (int cell = 0; cell < 6; ++cell) {
                if (call.image == context->data.imgFade[cell] && call.x == 0) {
                    cells.push_back(cell);
                }
            }
        }
        return cells;
    };
    backend->ClearScreen();
    // Drawn before any update, while the timer is still 0.
    scene->Draw(); // timer 0: n = 20, every row densest
    EXPECT_EQ(rows(), std::vector<int>(15, 5));
    // n has fallen by 15 in 30 updates. Each row down is one cell lighter, from 5 at the top to 0
    // in the sixth row, and nothing is drawn below that.
    Step(30); // timer 30: n = 5
    EXPECT_EQ(rows(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

} // namespace

namespace {

bool TextShown(const HeadlessBackend& backend, const std::string& text) {
    return menus::FindText(backend.Draws(), text) != nullptr;
}

TEST_F(SceneClearTest, DetailsFollowTheScoreWithoutCoveringIt) {
    context->data.settings.extras = true;
    context->data.settings.language = Language::English;
    context->game.maxCombo = 57;
    context->game.fast = 4;
    context->game.slow = 9;
    context->game.hits = 60;
    context->game.meanMs = 3.26;
    // The score is 0 while the grades are not, so the accuracy has to come from the counts. Show
    // sets just the counts and the score, which leaves the details given above untouched.
    Show({80, {60, 10, 6, 2, 2}, 0, -1});
    Step(133); // timer 134: the score is out, the details not yet
    EXPECT_FALSE(TextShown(*backend, "MAX COMBO  57"));
    Step(1);
    EXPECT_TRUE(TextShown(*backend, "MAX COMBO  57"));
    // (60 * 1000 + 10 * 500 + 6 * 100) / 80000
    EXPECT_TRUE(TextShown(*backend, "ACCURACY  82.00%"));
    EXPECT_TRUE(TextShown(*backend, "FAST  4"));
    EXPECT_TRUE(TextShown(*backend, "SLOW  9"));
    EXPECT_TRUE(TextShown(*backend, "MEAN  +3.3 ms"));
    for (const DrawCall& call : backend->Draws()) {
        // Leaves out the prompt itself and the texts in the top 100 pixels, which are not part of
        // the details.
        if (call.kind != DrawCall::Kind::Text || call.text.rfind("PRESS", 0) == 0 || call.y < 100) {
            continue;
        }
        // Below the judgement rows, the clear mark and the rank stamp, clear of the prompt's place.
        EXPECT_GE(call.y, 372) << call.text;
        // Between y 372 and 432 the columns from 200 to 399 belong to the prompt, so details there
        // have to keep to either side.
        EXPECT_TRUE(call.y >= 432 || call.x < 200 || call.x >= 400) << call.text;
    }
    EXPECT_FALSE(TextShown(*backend, "Your hits are 3 ms late on average: try AUDIO_OFFSET 3 (now 0)"));
}

TEST_F(SceneClearTest, SuggestsAnOffsetOnlyForAClearLeaning) {
    // The suggestion adds the rounded mean to the current offset: 40 - 15 = 25, and 490 + 30 = 520
    // is held at 500. 50 hits are enough and 49 are not, even at 80 ms; a mean of 15 ms is enough
    // and one of 10 ms is not, even with 300 hits.
    const struct {
        int hits;
        double meanMs;
        int currentOffset;
        const char* suggestion; // nullptr: none
    } table[] = {
        {50, 23.4, 0, "Hits are 23 ms late on average: try AUDIO_OFFSET 23 (now 0)  O: USE IT"},
        {50, -15.0, 40, "Hits are 15 ms early on average: try AUDIO_OFFSET 25 (now 40)  O: USE IT"},
        {200, 30.0, 490, "Hits are 30 ms late on average: try AUDIO_OFFSET 500 (now 490)  O: USE IT"},
        {49, 80.0, 0, nullptr},
        {300, 10.0, 0, nullptr},
    };
    context->data.settings.extras = true;
    context->data.settings.language = Language::English;
    for (const auto& row : table) {
        backend = &menus::InstallHeadless();
        context->data.LoadImages();
        context->data.LoadSounds();
        context->game.hits = row.hits;
        context->game.meanMs = row.meanMs;
        context->data.settings.audioOffsetMs = row.currentOffset;
        Show({80, {80, 0, 0, 0, 0}, 80000, -1});
        Step(140);
        bool suggested = false;
        for (const DrawCall& call : backend->Draws()) {
            // Matches the opening words, so a suggestion with unexpected numbers still counts as
            // shown in the rows that expect none.
            suggested =
                suggested || (call.kind == DrawCall::Kind::Text && call.text.rfind("Hits are", 0) == 0);
        }
        EXPECT_EQ(suggested, row.suggestion != nullptr) << row.hits << " hits, mean " << row.meanMs;
        if (row.suggestion != nullptr) {
            EXPECT_TRUE(TextShown(*backend, row.suggestion)) << row.suggestion;
        }
    }
}

// O takes the suggestion: saved at once with the other settings, and said so; never without EXTRAS.
TEST_F(SceneClearTest, OTakesTheSuggestedOffsetOnlyWithExtras) {
    context->data.settings.language = Language::English;
    // The pass with extras runs first and saves the file, so it has to be removed before the
    // second pass can show that nothing was written.
    for (const bool extras : {true, false}) {
        backend = &menus::InstallHeadless();
        context->data.LoadImages();
        context->data.LoadSounds();
        std::filesystem::remove(SystemIni::Path());
        context->data.settings.extras = extras;
        context->data.settings.audioOffsetMs = 10;
        context->game.hits = 60;
        context->game.meanMs = -32.6;
        Show({80, {80, 0, 0, 0, 0}, 80000, -1});
        Step(150);
        backend->SetKeyDown(KeyUseOffset, true);
        Step();
        backend->SetKeyDown(KeyUseOffset, false);
        Step();
        // The mean of -32.6 rounds to -33, and 10 - 33 = -23.
        EXPECT_EQ(context->data.settings.audioOffsetMs, extras ? -23 : 10) << extras;
        // 999 is the fallback for a missing entry and differs from both offsets, so it proves that
        // nothing was saved.
        EXPECT_EQ(SystemIni::ReadInt(SystemIni::AudioOffset, 999), extras ? -23 : 999) << extras;
        EXPECT_EQ(TextShown(*backend, "Hits were 33 ms off: AUDIO_OFFSET is now -23 (was 10)"), extras);
    }
}

TEST_F(SceneClearTest, DetailsShowOnlyWithExtrasAndInTheChosenLanguage) {
    context->game.maxCombo = 57;
    context->game.hits = 60;
    context->game.meanMs = 23.4;
    Show({80, {60, 10, 6, 2, 2}, 0, -1});
    Step(200);
    for (const DrawCall& call : backend->Draws()) {
        // The prompt is the one text allowed from y 380 down while extras are off.
        const bool prompt = call.text.rfind("PRESS", 0) == 0;
        EXPECT_TRUE(call.kind != DrawCall::Kind::Text || prompt || call.y < 380)
            << "at defaults: " << call.text;
    }

    // Switched on after the scene has run and drawn again without an update, so Draw has to read
    // the setting afresh. The language is left at its default, hence the Japanese texts.
    context->data.settings.extras = true;
    backend->ClearScreen();
    scene->Draw();
    EXPECT_TRUE(TextShown(*backend, "最大コンボ  57"));
    EXPECT_TRUE(TextShown(*backend, "精度  82.00%"));
    EXPECT_TRUE(TextShown(*backend, "平均  +23.4 ms"));
    EXPECT_TRUE(TextShown(*backend, "平均23ms遅れています：AUDIO_OFFSETを23に（今は0）　O：適用"));
}

TEST_F(SceneClearTest, ResultMusicFollowsTheMusicVolume) {
    context->data.settings.musicVolume = 50;
    Show({10, {10, 0, 0, 0, 0}, 10000, -1});
    // Half of the full volume of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(backend->SoundVolume(context->data.seSa), 128);
}

} // namespace

// A practice play (another rate, a section or a modifier) never writes or changes a record; the result
// says what was practised instead of marking a new record.
TEST_F(SceneClearTest, APracticePlayWritesNoRecordAndSaysPractice) {
    Practice slowed;
    slowed.ratePercent = 75;
    Practice section;
    section.fromMs = 30000;
    section.toMs = 45000;
    Practice mirrored;
    mirrored.mirror = true;
    // Each practice changes one thing, and the rate is shown even when it is the normal 1.00.
    // Section times turn from milliseconds into minutes and seconds: 30000 becomes 0:30.0.
    for (const auto& [practice, told] :
         {std::pair{slowed, "PRACTICE  RATE 0.75"}, std::pair{section, "PRACTICE  RATE 1.00  0:30.0-0:45.0"},
          std::pair{mirrored, "PRACTICE  RATE 1.00  MIRROR"}}) {
        context->data.practice = practice;
        // All perfect brings 15000 against a stored 9000, which would be a new record in a normal
        // play.
        Show({10, {10, 0, 0, 0, 0}, 10000, 9000});
        Step(149);
        EXPECT_FALSE(std::filesystem::exists("dat/point/Song_N.sco")) << told;
        EXPECT_FALSE(DrawnImage(context->data.imgJudge2[8])) << "no new-record mark: " << told;
        bool said = false;
        for (const DrawCall& call : backend->Draws()) {
            said = said || call.text == told;
        }
        EXPECT_TRUE(said) << told;
    }
    // The same play with practice reset does write its record, which shows that practice alone
    // held it back above.
    context->data.practice = Practice{};
    Show({10, {10, 0, 0, 0, 0}, 10000, 9000});
    EXPECT_EQ(Record().size(), 12U) << "the normal play at rate 1.00 keeps its record";
}
