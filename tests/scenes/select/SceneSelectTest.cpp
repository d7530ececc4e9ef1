#include "scenes/select/SceneSelect.h"

#include "FakeContext.h"
#include "MenuFixture.h"
#include "StandInFolderTest.h"
#include "TestKeys.h"
#include "core/Pi.h"
#include "spectrum/Spectrum.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

// Reads and sets the scene's own fields directly. A test can so check a phase counter exactly, or
// begin from a chosen song or difficulty without the key presses, and their updates, that would
// lead there.
class SceneSelectProbe {
public:
    static int Phase(const SceneSelect& s) { return s.phase; }
    static int PhaseCount(const SceneSelect& s) { return s.phaseCount; }
    static int IdleFrames(const SceneSelect& s) { return s.idleFrames; }
    static int KeysCaptured(const SceneSelect& s) { return s.keysCaptured; }
    static int PanelY(const SceneSelect& s) { return s.panelY; }
    static double SlotX(const SceneSelect& s, int i) { return s.slotX[i]; }
    static double SlotY(const SceneSelect& s, int i) { return s.slotY[i]; }
    static Spectrum& SpectrumOf(SceneSelect& s) { return *s.spectrum; }
    static void SetMusicIndex(SceneSelect& s, int index) { s.musicIndex = index; }
    static void SetDifficulty(SceneSelect& s, int d) { s.difficulty = d; }
    // Sets the phase together with its counter and runs no update, so a test can draw any single
    // moment of a phase.
    static void SetPhase(SceneSelect& s, int phase, int count) {
        s.phase = phase;
        s.phaseCount = count;
    }
};

namespace {

using menus::DrawsOf;
using menus::FindText;
using SelectProbe = SceneSelectProbe;
using Phase = SceneSelect::SelectPhase;

// 74 updates: the 33rd moves FadeIn on to WheelIn and the 41st after it enters Choosing with a
// counter of 0, so no update of Choosing itself has run yet.
constexpr int IntroFrames = 33 + 41; // FadeIn and WheelIn

class SceneSelectTest : public StandInFolderTest {
protected:
    static void SetUpTestSuite() {
        // This static function hides the base class's one, which GoogleTest would then not run, so
        // it is called here, before any song is written.
        StandInFolderTest::SetUpTestSuite();
        for (const char* title : {"Alpha", "Bravo", "Charlie"}) {
            menus::SongToWrite song;
            song.title = title;
            // One level for each of the four difficulties, all of them playable. Tests write 100
            // into a level to mark that difficulty as missing.
            song.levels = {1, 4, 7, 10};
            song.previewSeconds = 0.5;
            menus::WriteSong(song);
        }
    }

    // The backend goes in first because the images and sounds loaded next are later looked up in
    // it by handle. The song list is loaded before the scene is built on it. Each test has its own
    // context, so changes made through Songs() end with the test, while files written to the
    // shared folder do not.
    void SetUp() override {
        backend = &menus::InstallHeadless();
        context = std::make_unique<menus::FakeContext>();
        context->data.LoadSongList();
        context->data.LoadImages();
        context->data.LoadSounds();
        scene = std::make_unique<SceneSelect>(context.get());
    }
    // Destroys the scene while the context it holds a pointer to still exists.
    void TearDown() override { scene.reset(); }

    // The clock moves 16 ms after each update, so phases that count updates and anything that
    // reads the time advance together.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene->Update();
            backend->AdvanceMs(16);
        }
    }
    // One update with the key down, then released (the release is read by the next update).
    void Tap(int key) {
        backend->SetKeyDown(key, true);
        Step();
        backend->SetKeyDown(key, false);
    }
    // Presses of one key, each on its own update with an update between them for the release.
    void TapTimes(int key, int times) {
        for (int i = 0; i < times; ++i) {
            // No update follows the last press, so n presses take 2n - 1 updates: 3 presses take
            // 5. The key still counts as held for the scene until the next update, so a caller has
            // to Step before tapping the same key again.
            if (i > 0) {
                Step();
            }
            Tap(key);
        }
    }
    // Runs the intro from its start, also when the scene has already been used, so table tests
    // call it once per row. It stops at counter 0 of Choosing: whatever the first Choosing update
    // does, such as loading the preview, needs one more Step. A failed ASSERT here leaves this
    // helper but not the test that called it.
    void EnterChoosing() {
        scene->Initialize();
        Step(IntroFrames);
        ASSERT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    }
    // Clears the recorded draws first, so the result holds one frame. It runs no update, which
    // lets a test change a setting or a score and see the effect at once. The result is a
    // reference and not a copy, so finish with it before calling Drawn again.
    const std::vector<DrawCall>& Drawn() {
        backend->ClearScreen();
        scene->Draw();
        return backend->Draws();
    }
    // Counts over the whole event log of the test, so callers take the count before an action and
    // compare the difference.
    int CountStarts(int sound) const {
        int count = 0;
        for (const SoundEvent& event : backend->SoundEvents()) {
            count += event.kind == SoundEvent::Kind::Start && event.handle == sound ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> LoadedSoundPaths() const {
        std::vector<std::string> paths;
        for (const SoundEvent& event : backend->SoundEvents()) {
            if (event.kind == SoundEvent::Kind::Load) {
                paths.push_back(backend->SoundPath(event.handle));
            }
        }
        return paths;
    }
    // The list the scene itself works on: a level, score or rank changed here is what the next
    // search or draw sees.
    std::vector<SongInfo>& Songs() { return context->data.songs; }

    HeadlessBackend* backend = nullptr;
    std::unique_ptr<menus::FakeContext> context;
    std::unique_ptr<SceneSelect> scene;
};

TEST_F(SceneSelectTest, IntroPhasesLastTheirLengthsAndReloadHighScores) {
    scene->Initialize();
    EXPECT_EQ(context->loader.highScoreLoads, 1);
    // The rows run on from each other without a restart: they are checked after 32, 33, 73, 74 and
    // 75 updates in total. The counter goes back to 0 on the update that changes the phase.
    const struct {
        int updates;
        int phase;
        int phaseCount;
    } table[] = {
        {32, Phase::FadeIn, 32}, {1, Phase::WheelIn, 0},  {40, Phase::WheelIn, 40},
        {1, Phase::Choosing, 0}, {1, Phase::Choosing, 1},
    };
    for (const auto& row : table) {
        Step(row.updates);
        EXPECT_EQ(SelectProbe::Phase(*scene), row.phase);
        EXPECT_EQ(SelectProbe::PhaseCount(*scene), row.phaseCount);
    }
    // Wheel at rest after the intro: slot k+2 at angle k*pi/4 - k*pi/1152 around (-220, 180).
    for (int k = -2; k <= 2; ++k) {
        // The middle slot, k = 0, lies at angle 0 and so at (280 - 220, 180) = (60, 180). For k =
        // 1 the angle is 45 - 0.15625 = 44.84375 degrees, so the neighbours sit slightly closer
        // than an eighth of a turn.
        const double angle = k * PI / 4 - k * PI / 1152;
        EXPECT_NEAR(SelectProbe::SlotX(*scene, k + 2), 280 * std::cos(angle) - 220, 1e-9);
        EXPECT_NEAR(SelectProbe::SlotY(*scene, k + 2), 280 * std::sin(angle) + 180, 1e-9);
    }
    EXPECT_EQ(scene->GetSceneId(), 1);
}

TEST_F(SceneSelectTest, ChoosingLoadsAndStartsThePreviewOfTheChosenSong) {
    EnterChoosing();
    // EnterChoosing stops before the first Choosing update, and the preview is loaded and started
    // by that update.
    Step();
    const Spectrum& spectrum = SelectProbe::SpectrumOf(*scene);
    ASSERT_GT(spectrum.previewSound, 0);
    EXPECT_EQ(backend->SoundPath(spectrum.previewSound), "dat/intro/Alpha.ogg");
    EXPECT_EQ(backend->IsSoundPlaying(spectrum.previewSound), 1);
}

TEST_F(SceneSelectTest, DownWinsOverUpAndTheWheelWrapsAtBothEnds) {
    // With three songs, Down from 2 wraps to 0 and Up from 0 wraps to 2. The last row holds both
    // keys from song 1: Down gives 2, where Up would have given 0.
    const struct {
        int start;
        std::vector<int> keys;
        int expected;
    } table[] = {
        {0, {KeyDown}, 1}, {2, {KeyDown}, 0}, {0, {KeyUp}, 2}, {1, {KeyUp}, 0}, {1, {KeyUp, KeyDown}, 2},
    };
    for (const auto& row : table) {
        SelectProbe::SetMusicIndex(*scene, row.start);
        EnterChoosing();
        for (int key : row.keys) {
            backend->SetKeyDown(key, true);
        }
        Step();
        for (int key : row.keys) {
            backend->SetKeyDown(key, false);
        }
        // One turn takes 18 updates: the one that read the key, these 16 and one more that is back
        // in Choosing. The keys are already up, so the turn runs to its end without them.
        Step(16);
        EXPECT_NE(SelectProbe::Phase(*scene), Phase::Choosing);
        Step();
        EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
        EXPECT_EQ(scene->GetMusicIndex(), row.expected) << "from " << row.start;
        // The panel comes back from the side the wheel turned from.
        EXPECT_EQ(SelectProbe::PanelY(*scene), row.keys.back() == KeyDown || row.keys.size() == 2 ? 87 : 53);
        const std::string intro = "dat/intro/" + std::string(Songs()[row.expected].title) + ".ogg";
        // The preview of the new song is already loaded on the update that returns to Choosing.
        EXPECT_EQ(backend->SoundPath(SelectProbe::SpectrumOf(*scene).previewSound), intro);
    }
}

TEST_F(SceneSelectTest, HoldingDownStepsOneSongEveryEighteenUpdates) {
    EnterChoosing();
    const int selectsBefore = CountStarts(context->data.seSelect);
    backend->SetKeyDown(KeyDown, true);
    // The first update starts a turn and the 18th ends it; the 19th finds the key still down and
    // starts the next, which ends on the 36th. Unlike Left and Right, a held Down therefore keeps
    // working, with one select sound per song.
    Step(18 * 2);
    EXPECT_EQ(scene->GetMusicIndex(), 2);
    EXPECT_EQ(CountStarts(context->data.seSelect) - selectsBefore, 2);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
}

TEST_F(SceneSelectTest, LeftAndRightSearchForAvailableDifficulties) {
    // A level of 100 marks a difficulty the song does not have. The search skips such entries in
    // the direction of the key, does not wrap round at either end, and keeps the old difficulty
    // when it finds nothing.
    const struct {
        std::array<int, 4> levels;
        int start;
        int key;
        int expected;
    } table[] = {
        {{1, 2, 3, 4}, 0, KeyLeft, 0},     // stays at EASY
        {{1, 2, 3, 4}, 3, KeyRight, 3},    // stays at EXPERT
        {{100, 100, 3, 4}, 2, KeyLeft, 2}, // nothing easier: HARD kept
        {{1, 2, 100, 4}, 1, KeyRight, 3},  // HARD skipped
        {{1, 100, 100, 4}, 3, KeyLeft, 0}, // NORMAL and HARD skipped
        {{1, 2, 3, 100}, 2, KeyRight, 2},  // EXPERT missing: HARD kept
    };
    for (const auto& row : table) {
        // Every row writes all four levels, so nothing marked missing by one row is left over for
        // the next.
        for (int d = 0; d < 4; ++d) {
            Songs()[0].level[d] = row.levels[d];
        }
        SelectProbe::SetDifficulty(*scene, row.start);
        EnterChoosing();
        Step(); // the arrival search, nothing to move
        const int selects = CountStarts(context->data.seSelect);
        Tap(row.key);
        EXPECT_EQ(scene->GetDifficulty(), row.expected);
        // The select sound starts once per press, also in the rows where the difficulty stays as
        // it was.
        EXPECT_EQ(CountStarts(context->data.seSelect), selects + 1);
        EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    }
}

TEST_F(SceneSelectTest, LeftAndRightInOneFrameApplyLeftFirst) {
    SelectProbe::SetDifficulty(*scene, 1);
    EnterChoosing();
    backend->SetKeyDown(KeyLeft, true);
    backend->SetKeyDown(KeyRight, true);
    Step();
    EXPECT_EQ(scene->GetDifficulty(), 1); // 1 -> 0 -> 1
}

TEST_F(SceneSelectTest, UnavailableRememberedDifficultyMovesUpWrappingToEasy) {
    Songs()[0].level[0] = 100;
    Songs()[0].level[3] = 100;
    SelectProbe::SetDifficulty(*scene, 3);
    scene->Initialize();
    // The song now has NORMAL and HARD only. The remembered 3 is missing, the search wraps to 0,
    // which is missing too, and stops at 1. The extra update is there because EnterChoosing's
    // count of frames ends before Choosing has updated.
    Step(IntroFrames + 1);
    EXPECT_EQ(scene->GetDifficulty(), 1); // EXPERT -> EASY -> NORMAL
}

TEST_F(SceneSelectTest, SongWithoutAnyDifficultyDoesNotHangTheSearch) {
    // With nothing to find, a search that loops until it meets a playable level would never end,
    // so reaching the checks below is the main result. Which difficulty is left does not matter as
    // long as it is a valid index from 0 to 3.
    for (int d = 0; d < 4; ++d) {
        Songs()[0].level[d] = 100;
    }
    EnterChoosing();
    Step();
    Tap(KeyLeft);
    Tap(KeyRight);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    EXPECT_GE(scene->GetDifficulty(), 0);
    EXPECT_LE(scene->GetDifficulty(), 3);
}

TEST_F(SceneSelectTest, SpeedMenuStartsAtOneAndStartsThePlayWithTheChosenFactor) {
    // A value to recognise: it has to turn up unchanged in the game's lead-in once the play is
    // started.
    context->leadIn = 42;
    SelectProbe::SetDifficulty(*scene, 2);
    EnterChoosing();
    Tap(KeyZ);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::SpeedControl);
    Step();
    EXPECT_EQ(scene->GetSpeedIndex(), 1);
    // From index 1 the presses give 2, 3 and 3 again, so the index stops at its upper end and does
    // not wrap.
    TapTimes(KeyRight, 3);
    EXPECT_EQ(scene->GetSpeedIndex(), 3);
    Tap(KeyX); // back to the wheel
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    Tap(KeyZ);
    Step();
    EXPECT_EQ(scene->GetSpeedIndex(), 1) << "every visit to the speed menu starts at x1";
    // The same at the lower end: 1, 0 and 0 again. The three presses to the right that follow then
    // go 1, 2, 3.
    TapTimes(KeyLeft, 2);
    EXPECT_EQ(scene->GetSpeedIndex(), 0);
    TapTimes(KeyRight, 3);
    EXPECT_EQ(scene->GetSpeedIndex(), 3);
    Step();
    Tap(KeyZ);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Starting);

    // The handle is kept because starting the play sets the field to 0, and the checks below still
    // have to ask the backend about that sound.
    const int preview = SelectProbe::SpectrumOf(*scene).previewSound;
    // Starting lasts 47 updates. The preview loses 6 per update after the first, so on the 46th it
    // would be at 255 - 6 * 45 = -15 and is held at 0: silent before the scene moves on.
    Step(46);
    EXPECT_TRUE(context->moves.empty());
    EXPECT_EQ(backend->SoundVolume(preview), 0);
    Step();
    // Both moves come in one update and their order matters to the comparison. ASSERT is used for
    // the two checks because the lines after them index into the list of charts.
    ASSERT_EQ(context->moves, (std::vector<std::string>{"push 2", "push 3"}));
    ASSERT_EQ(context->loader.charts.size(), 1U);
    EXPECT_EQ(context->loader.charts[0].song, 0);
    EXPECT_EQ(context->loader.charts[0].difficulty, 2);
    EXPECT_EQ(context->loader.charts[0].speedFactor, 2.0);
    EXPECT_EQ(context->game.leadIn, 42);
    EXPECT_EQ(backend->SoundPath(scene->GetBgmHandle()), "dat/bgm/Alpha.ogg");
    EXPECT_EQ(SelectProbe::SpectrumOf(*scene).previewSound, 0);
    EXPECT_EQ(SelectProbe::SpectrumOf(*scene).sampleBuffer, 0);
    EXPECT_EQ(backend->SoundPath(preview), "") << "the preview is released";
    // The scene is already set back to its first phase when it hands over, so it begins with the
    // intro when the play returns to it.
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::FadeIn);
    EXPECT_EQ(scene->IsDemoPlay(), 0);

    // Back from the play: speed is x1 again, the preview reloads, the old music is released next time.
    const int oldMusic = scene->GetBgmHandle();
    scene->Initialize();
    EXPECT_EQ(scene->GetSpeedIndex(), 1);
    Step(IntroFrames + 1);
    EXPECT_GT(SelectProbe::SpectrumOf(*scene).previewSound, 0);
    // The first Z opens the speed menu and the second starts the play. No speed is chosen this
    // time, so the chart must get 1.0 and not the 2.0 of the play before.
    TapTimes(KeyZ, 2);
    Step(47);
    EXPECT_EQ(context->loader.charts.back().speedFactor, 1.0);
    EXPECT_EQ(backend->SoundPath(oldMusic), "");
}

TEST_F(SceneSelectTest, StartingFadesThePreviewBySixPerUpdate) {
    EnterChoosing();
    Step();
    const int preview = SelectProbe::SpectrumOf(*scene).previewSound;
    // Ends on the update that enters Starting, so the first Step below is the first update of the
    // fade and still plays at full volume: 255 - 6 * 0, then 255 - 6 * 1 and so on.
    TapTimes(KeyZ, 2);
    std::vector<int> volumes;
    for (int c = 0; c < 4; ++c) {
        Step();
        volumes.push_back(backend->SoundVolume(preview));
    }
    EXPECT_EQ(volumes, (std::vector<int>{255, 249, 243, 237}));
}

TEST_F(SceneSelectTest, IdleDemoStartsOnThe1801stChoosingUpdate) {
    EnterChoosing();
    Step(1800);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    EXPECT_EQ(SelectProbe::IdleFrames(*scene), 1800);
    // A count of 1800 is still allowed; the demo starts on the update that goes past it.
    Step();
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Starting);
    EXPECT_EQ(scene->IsDemoPlay(), 1);
}

TEST_F(SceneSelectTest, APressRestartsTheIdleCountAndAHeldKeyDoesNot) {
    EnterChoosing();
    Step(1000);
    Tap(KeyLeft);
    // The press sets the count back and the same update counts itself, hence 1 and not 0.
    EXPECT_EQ(SelectProbe::IdleFrames(*scene), 1);
    // Lets the scene see the key go up, so that holding it next begins with a new press.
    Step();
    backend->SetKeyDown(KeyLeft, true);
    Step(1800); // a held key counts only on its first frame
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    // The press on the first of the 1800 updates restarted the count at 1 and the last left it at
    // 1800, the highest value that does not start the demo. Had the held key counted every time,
    // the demo would not start here.
    Step();
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Starting);
}

TEST_F(SceneSelectTest, DemoPlaysARandomSongAtItsHighestDifficultyAtNormalSpeed) {
    // Without EXPERT in any song, the highest difficulty is 2 whichever song is drawn. The chosen
    // difficulty of 0 set below differs from it, so the demo cannot pass by simply taking over the
    // player's choice.
    Songs()[1].level[3] = 100;
    Songs()[2].level[3] = 100;
    Songs()[0].level[3] = 100;
    SelectProbe::SetDifficulty(*scene, 0);
    EnterChoosing();
    Tap(KeyZ);
    Tap(KeyRight);
    Tap(KeyX); // speed x1.5 chosen and left: the demo must not use it
    // 1801 idle updates bring the demo and the 47 of Starting bring the play.
    Step(1801 + 47);
    ASSERT_EQ(context->loader.charts.size(), 1U);
    const menus::ChartRequest request = context->loader.charts[0];
    // The headless generator is seeded, so the draw is the first of a fresh generator.
    HeadlessBackend twin(1);
    // This equality holds as long as the scene draws no random number before the demo picks its
    // song. A new random effect on this screen would shift the draw and fail the check.
    EXPECT_EQ(request.song, twin.RandomUpTo(2));
    EXPECT_EQ(request.song, scene->GetDemoMusicIndex());
    EXPECT_EQ(request.difficulty, 2);
    EXPECT_EQ(scene->GetDemoDifficulty(), 2);
    EXPECT_EQ(request.speedFactor, 1.0);
    EXPECT_EQ(context->moves, (std::vector<std::string>{"push 2", "push 3"}));
    EXPECT_EQ(scene->GetMusicIndex(), 0) << "the chosen song is kept";
}

TEST_F(SceneSelectTest, KeyConfigCapturesFourKeysAndSavesThemAfter91Updates) {
    EnterChoosing();
    Tap(KeyEscape);
    ASSERT_EQ(SelectProbe::Phase(*scene), Phase::KeyConfig);
    Step(3); // the Escape that opened it went down earlier and is not captured
    EXPECT_EQ(SelectProbe::KeysCaptured(*scene), 0);
    // F is given twice on purpose: one key may serve two lanes, and the second press must count as
    // a lane of its own. The Step after each Tap lets the key go up, without which the second F
    // would look like the first still held.
    for (int key : {KeyF, KeyF, KeyJ, KeyK}) {
        Tap(key);
        Step();
    }
    EXPECT_EQ(SelectProbe::KeysCaptured(*scene), 4);
    Input& input = Input::GetInstance();
    EXPECT_EQ(input.GetLaneKey(0), KeyF);
    EXPECT_EQ(input.GetLaneKey(1), KeyF);
    EXPECT_EQ(input.GetLaneKey(2), KeyJ);
    EXPECT_EQ(input.GetLaneKey(3), KeyK);

    const auto ini = [] {
        std::ifstream file("system.ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    // The keys are saved with the fourth, so the message that shows from then on can say whether the
    // save worked; the overlay closes once it has shown 91 times.
    const std::string saved = ini();
    // The Step after the fourth key was the first update of the message; these 89 make 90, and the
    // one after them is the 91st, which closes the overlay.
    Step(89);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::KeyConfig);
    Step();
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    // Lane n is stored under KEY_n as a key code: F, F, J, K become 33, 33, 36, 37.
    EXPECT_NE(saved.find("KEY_0=33"), std::string::npos) << saved;
    EXPECT_NE(saved.find("KEY_1=33"), std::string::npos) << saved;
    EXPECT_NE(saved.find("KEY_2=36"), std::string::npos) << saved;
    EXPECT_NE(saved.find("KEY_3=37"), std::string::npos) << saved;
}

// A song imported while the game runs joins the wheel when the screen is entered again; entering it
// with the music folder as it was scans nothing.
TEST_F(SceneSelectTest, EnteringTheScreenFindsSongsAddedSinceWithoutLeavingTheChosenOne) {
    EnterChoosing();
    SelectProbe::SetMusicIndex(*scene, 1);
    Songs()[1].bpm = 999; // a scan would read it from its info.txt again
    scene->Initialize();
    EXPECT_EQ(Songs().size(), 3u);
    EXPECT_EQ(Songs()[1].bpm, 999) << "nothing changed: no scan";

    menus::SongToWrite song;
    song.title = "Abacus"; // listed first: every index after it moves
    menus::WriteSong(song);
    scene->Initialize();
    // The folder is shared by the suite, and other tests count on three songs with Alpha at index
    // 0. It goes right after the scan, ahead of the ASSERT that could end the test early; the list
    // in memory keeps the song.
    std::filesystem::remove_all(SongTitleFolder("Abacus"));
    ASSERT_EQ(Songs().size(), 4u);
    EXPECT_EQ(std::string(Songs()[0].title), "Abacus");
    // Bravo moves from index 1 to 2, so the scene must find its song again by something other than
    // the old index.
    EXPECT_EQ(std::string(Songs()[scene->GetMusicIndex()].title), "Bravo") << "the wheel stays on its song";
    // The edited tempo is gone, which shows that this time the songs were read from disk again.
    EXPECT_NE(Songs()[2].bpm, 999);
    Step(IntroFrames);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    // The tap and the 17 updates after it make up the 18 of one full turn, from Bravo at 2 to
    // Alpha at 1. The second turn then reaches Abacus at 0.
    Tap(KeyUp);
    Step(17);
    EXPECT_EQ(std::string(Songs()[scene->GetMusicIndex()].title), "Alpha") << "the wheel holds the new list";
    Step();
    Tap(KeyUp);
    Step(17);
    EXPECT_EQ(std::string(Songs()[scene->GetMusicIndex()].title), "Abacus");
}

// A play keeps its song, difficulty and speed in dat/lastplay.txt; with EXTRAS the next start begins
// there, and the speed menu opens on the speed last played.
TEST_F(SceneSelectTest, WithExtrasTheGameStartsOnTheLastPlaysSongDifficultyAndSpeed) {
    EnterChoosing();
    SelectProbe::SetMusicIndex(*scene, 2);
    SelectProbe::SetDifficulty(*scene, 2);
    Tap(KeyZ);
    Step();
    Tap(KeyRight); // x1.5
    Step();
    Tap(KeyZ);
    Step(47);
    ASSERT_EQ(context->moves, (std::vector<std::string>{"push 2", "push 3"}));
    std::ifstream file("dat/lastplay.txt");
    const std::string kept{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Title, difficulty and speed index, a line each. The speed is stored as its index, where 2
    // stands for x1.5, and the song by title, not by its place in the list.
    EXPECT_EQ(kept, "Charlie\n2\n2\n");

    struct Start {
        bool extras;
        int song;
        int difficulty;
        double speed;
    };
    // Both starts find the file in place. The first takes everything from it; the second, with
    // EXTRAS off, must ignore it and begin on song 0, difficulty 0 and normal speed.
    for (const Start start : {Start{true, 2, 2, 1.5}, Start{false, 0, 0, 1.0}}) {
        context->data.settings.extras = start.extras;
        // The context outlives the scene here, so the list is emptied to make the single chart
        // expected below the one of this start.
        context->loader.charts.clear();
        scene = std::make_unique<SceneSelect>(context.get()); // the game started again
        EnterChoosing();
        EXPECT_EQ(scene->GetMusicIndex(), start.song) << start.extras;
        EXPECT_EQ(scene->GetDifficulty(), start.difficulty) << start.extras;
        Tap(KeyZ);
        Step();
        Tap(KeyZ);
        Step(47);
        ASSERT_EQ(context->loader.charts.size(), 1u);
        EXPECT_EQ(context->loader.charts[0].speedFactor, start.speed) << start.extras;
    }
    // Removed because a later test in the same folder that turns EXTRAS on would otherwise begin
    // on Charlie.
    std::filesystem::remove("dat/lastplay.txt");
}

// With EXTRAS the key guide, the header and the practice line each keep a place of their own, in
// either language: no two lines of text share any pixel (a Latin letter 8 px wide, any other 16, a
// line 16 px high).
TEST_F(SceneSelectTest, WithExtrasTheTopLinesOfTextNeverOverlap) {
    // Measures UTF-8 text by its bytes: an ASCII byte adds 8, the first byte of a longer character
    // adds 16, and its continuation bytes add 0. An R followed by a full-width colon is four bytes
    // and 8 + 16 = 24 px. The cast matters because plain char may be signed, which would make
    // every non-ASCII byte compare as less than 0x80.
    const auto widthOf = [](const std::string& text) {
        int width = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            width += byte < 0x80 ? 8 : (byte & 0xC0) == 0xC0 ? 16 : 0;
        }
        return width;
    };
    for (const Language language : {Language::Japanese, Language::English}) {
        context->data.settings.extras = true;
        context->data.settings.language = language;
        scene = std::make_unique<SceneSelect>(context.get());
        EnterChoosing();
        Tap(KeyZ);
        Step();
        Tap(KeyP);
        Step();
        TapTimes(KeyLeft, 2); // rate 0.90
        Step();
        Tap(KeyUp); // RANDOM, HIDDEN, SUDDEN, MIRROR: the longest line there is
        // The tap before went up from the rate row round to RESET at the bottom. Each pass climbs
        // one row and switches it on, with a Step before Up so that the press of the previous pass
        // has been released.
        for (int row = 0; row < 4; ++row) {
            Step();
            Tap(KeyUp);
            Step();
            Tap(KeyRight);
        }
        Step();
        Tap(KeyX);
        Step();
        Tap(KeyX);
        Step();
        ASSERT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
        std::vector<DrawCall> texts = DrawsOf(Drawn(), DrawCall::Kind::Text);
        // Keeps the lines at the top of the screen and drops the song panel and the hint at the
        // bottom, which are not part of this check.
        texts.erase(std::remove_if(texts.begin(), texts.end(), [](const DrawCall& t) { return t.y > 100; }),
                    texts.end());
        ASSERT_GE(texts.size(), 4u) << "two guide lines, the header and the practice line";
        for (std::size_t a = 0; a < texts.size(); ++a) {
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const bool apartX = texts[a].x + widthOf(texts[a].text) <= texts[b].x ||
                                    texts[b].x + widthOf(texts[b].text) <= texts[a].x;
                // Being apart on one axis is enough, and touching edges count as apart. The two
                // guide lines at y 6 and y 24, for example, pass by height whatever their widths
                // are, since 6 + 16 = 22.
                const bool apartY = texts[a].y + 16 <= texts[b].y || texts[b].y + 16 <= texts[a].y;
                EXPECT_TRUE(apartX || apartY)
                    << "\"" << texts[a].text << "\" and \"" << texts[b].text << "\"";
            }
        }
        for (const DrawCall& text : texts) {
            // Lines that do not overlap could still run off the right edge of the 640 px wide
            // screen.
            EXPECT_LE(text.x + widthOf(text.text), 640) << text.text;
        }
    }
}

TEST_F(SceneSelectTest, EscapeInKeyConfigBindsNoLane) {
    EnterChoosing();
    Tap(KeyEscape);
    ASSERT_EQ(SelectProbe::Phase(*scene), Phase::KeyConfig);
    // Releases the Escape that opened the overlay, so the next one is a new press that could be
    // captured.
    Step();
    Tap(KeyEscape);
    Step();
    EXPECT_EQ(SelectProbe::KeysCaptured(*scene), 0) << "Escape pauses a play, so it is never a lane";
    EXPECT_EQ(Input::GetInstance().GetLaneKey(0), KeyF);
    Tap(KeyD);
    EXPECT_EQ(SelectProbe::KeysCaptured(*scene), 1);
    EXPECT_EQ(Input::GetInstance().GetLaneKey(0), KeyD);
}

TEST_F(SceneSelectTest, LeavingFadesOutReleasesThePreviewAndPops) {
    EnterChoosing();
    Step();
    const Spectrum& spectrum = SelectProbe::SpectrumOf(*scene);
    const int preview = spectrum.previewSound;
    const int cancels = CountStarts(context->data.seCancel);
    Tap(KeyX);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Leaving);
    EXPECT_EQ(CountStarts(context->data.seCancel), cancels + 1);
    // The first update of Leaving still plays at full volume, so ten updates take off 8 nine
    // times: 255 - 72 = 183.
    Step(10);
    EXPECT_EQ(backend->SoundVolume(preview), 255 - 8 * 9);
    // 10 + 22 = 32 updates without a move; the 33rd releases the preview and pops the scene.
    Step(22);
    EXPECT_TRUE(context->moves.empty());
    Step();
    EXPECT_EQ(context->moves, std::vector<std::string>{"pop"});
    EXPECT_EQ(spectrum.previewSound, 0);
    EXPECT_EQ(spectrum.sampleBuffer, 0);
    EXPECT_EQ(backend->LiveSampleBufferCount(), 0);
}

TEST_F(SceneSelectTest, EmptyCatalogueShowsTheHintAndOnlyLeaves) {
    Songs().clear();
    scene->Initialize();
    Step(IntroFrames);
    for (int key : {KeyDown, KeyUp, KeyLeft, KeyRight, KeyZ}) {
        Tap(key);
    }
    // Longer than the 1800 updates after which a screen with songs would start the demo.
    Step(2000);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing) << "no wheel turn, no speed menu, no demo";
    EXPECT_TRUE(context->loader.charts.empty());
    const std::vector<DrawCall>& draws = Drawn();
    EXPECT_NE(FindText(draws, "NO SONGS — add song folders to dat/music"), nullptr);
    EXPECT_NE(FindText(draws, "-MUSIC SELECT-"), nullptr);
    EXPECT_EQ(FindText(draws, "TITLE"), nullptr);
    Tap(KeyX);
    Step(33);
    EXPECT_EQ(context->moves, std::vector<std::string>{"pop"});
}

TEST(SceneSelectColour, HsvToColorGivesThePastelCircle) {
    // At saturation 0.4 and full value the weakest channel is 0.6 * 255 = 153 = 0x99 and the
    // strongest 0xFF. Hue 30 lies halfway between red and yellow, so green is halfway up too: 153
    // + 51 = 204 = 0xCC. Red takes the highest byte of the result.
    const struct {
        float hue;
        unsigned colour;
    } table[] = {
        {0.0f, 0xFF9999},   // (255, 153, 153)
        {60.0f, 0xFFFF99},  // yellow
        {120.0f, 0x99FF99}, // green
        {180.0f, 0x99FFFF}, {240.0f, 0x9999FF}, {300.0f, 0xFF99FF}, {30.0f, 0xFFCC99},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SceneSelect::HsvToColor(row.hue, 0.4f, 1.0f), row.colour) << row.hue;
    }
    EXPECT_EQ(SceneSelect::HsvToColor(0.0f, 0.0f, 0.0f), 0U);
}

TEST_F(SceneSelectTest, StartingWipeRunsDownTheScreen) {
    // Looks at the leftmost tile of each row to get the row's height and the fade picture it uses.
    // It sets the phase counter by hand, so any moment of the wipe can be drawn without the
    // updates before it.
    const auto rows = [this](int phaseCount) {
        SelectProbe::SetPhase(*scene, Phase::Starting, phaseCount);
        std::vector<std::pair<int, int>> found; // (y, cell) of each row
        for (const DrawCall& call : Drawn()) {
            for (int cell = 0; cell < 6; ++cell) {
                if (call.image == context->data.imgFade[cell] && call.x == 0) {
                    found.emplace_back(static_cast<int>(call.y), cell);
                }
            }
        }
        return found;
    };
    scene->Initialize();
    using Rows = std::vector<std::pair<int, int>>;
    EXPECT_EQ(rows(0), (Rows{{0, 0}}));
    EXPECT_EQ(rows(1), (Rows{{0, 0}}));
    // The expected rows are 32 px apart and fit the cell number phaseCount / 2 - row, held at 5 at
    // most. At 10 this gives 5 for the top row and 0 for row 5, the last one begun. At 38 the
    // bottom row, 14, gets 19 - 14 = 5, so the whole screen is covered.
    EXPECT_EQ(rows(10), (Rows{{0, 5}, {32, 4}, {64, 3}, {96, 2}, {128, 1}, {160, 0}}));
    const Rows full = rows(38);
    ASSERT_EQ(full.size(), 15U);
    for (const auto& row : full) {
        EXPECT_EQ(row.second, 5);
    }
    // The counter is still 38 from the last call of rows, so this draws the full wipe again. 15
    // rows of 20 tiles, each 32 px, cover 640 by 480.
    int tiles = 0;
    for (const DrawCall& call : Drawn()) {
        tiles += call.image == context->data.imgFade[5] ? 1 : 0;
    }
    EXPECT_EQ(tiles, 15 * 20);
}

TEST_F(SceneSelectTest, PanelAtRestShowsSongHighScoreAndDifficultyRow) {
    Songs()[0].level[0] = 5;
    Songs()[0].level[1] = 100; // no NORMAL
    Songs()[0].highScore[0] = 12345;
    Songs()[0].rank[0] = 1;
    Songs()[0].clearMark[0] = 1;
    EnterChoosing();
    Step(40); // the panel is fully shown
    const std::vector<DrawCall>& draws = Drawn();
    // A text that was not drawn gives (-1, -1), so the comparison fails and prints it instead of
    // reading through a null pointer.
    const auto at = [&](const std::string& text) {
        const DrawCall* call = FindText(draws, text);
        return call == nullptr ? std::pair<double, double>{-1, -1}
                               : std::pair<double, double>{call->x, call->y};
    };
    using XY = std::pair<double, double>;
    EXPECT_EQ(at("TITLE"), (XY{350, 100}));
    EXPECT_EQ(at("Alpha"), (XY{370, 125}));
    EXPECT_EQ(at("HIGH SCORE"), (XY{350, 310}));
    EXPECT_EQ(at("12345"), (XY{370, 335}));
    EXPECT_EQ(at("FULL COMBO!!"), (XY{350, 360}));
    EXPECT_EQ(at(" 5"), (XY{330, 422}));
    EXPECT_EQ(at("ESC：キーコンフィグ"), (XY{180, 460}));
    std::vector<double> labels;
    for (const DrawCall& call : draws) {
        for (int d = 0; d < 4; ++d) {
            if (call.image == context->data.imgDifficulty[d]) {
                labels.push_back(call.x);
                EXPECT_EQ(call.y, 400);
            }
        }
        if (call.image == context->data.imgFrame) {
            EXPECT_EQ(call.x, 255);
            EXPECT_EQ(call.y, 60);
        }
        if (call.image == context->data.imgResult[1]) {
            EXPECT_EQ(call.kind, DrawCall::Kind::ImageRotated);
            EXPECT_EQ(call.x, 520);
            EXPECT_EQ(call.scale, 0.5);
        }
    }
    // Labels stand 80 px apart from x = 270. The missing NORMAL leaves its place at 350 empty; the
    // ones after it do not move up.
    EXPECT_EQ(labels, (std::vector<double>{270, 430, 510}));
}

TEST_F(SceneSelectTest, HighScoreBlockHiddenWithoutAScoreAndRankPictureOnlyForRealCells) {
    // A high score of 0 or below hides the whole block, even with a valid rank. Ranks 7 and -3 lie
    // outside the six result pictures: the block stays, but the rank must not be used as an index.
    const struct {
        int highScore;
        int rank;
        bool block;
        bool picture;
    } table[] = {
        {0, 1, false, false},   {-1, -1, false, false}, {500, 7, true, false},
        {500, -3, true, false}, {500, 5, true, true},
    };
    EnterChoosing();
    for (const auto& row : table) {
        Songs()[0].highScore[0] = row.highScore;
        Songs()[0].rank[0] = row.rank;
        const std::vector<DrawCall>& draws = Drawn();
        EXPECT_EQ(FindText(draws, "HIGH SCORE") != nullptr, row.block) << row.highScore;
        int pictures = 0;
        for (const DrawCall& call : draws) {
            for (int cell = 0; cell < 6; ++cell) {
                pictures += call.image == context->data.imgResult[cell] ? 1 : 0;
            }
        }
        EXPECT_EQ(pictures, row.picture ? 1 : 0) << row.rank;
    }
}

TEST_F(SceneSelectTest, KeyConfigOverlayTintsCapturedLanesAndPulsesTheNext) {
    EnterChoosing();
    Tap(KeyEscape);
    Tap(KeyF);
    Tap(KeyJ);
    const std::vector<DrawCall>& draws = Drawn();
    EXPECT_NE(FindText(draws, "キーを入力してください"), nullptr);
    int red = 0;
    for (const DrawCall& call : draws) {
        // Lanes 0 and 1 have their keys and turn red by having their green cut to 60. Lane 2 is
        // the one waiting for a key and keeps its green at 255.
        if (call.image == context->data.imgNote[0] || call.image == context->data.imgNote[1]) {
            EXPECT_EQ(call.brightG, 60);
            EXPECT_EQ(call.blendParam, 128);
            ++red;
        }
        if (call.image == context->data.imgNote[2]) {
            EXPECT_EQ(call.x, 0);
            EXPECT_EQ(call.y, 240);
            EXPECT_EQ(call.brightG, 255);
        }
    }
    // Counts each captured lane's picture once, which also shows that the checks inside the loop
    // have run for both.
    EXPECT_EQ(red, 2);
}

TEST_F(SceneSelectTest, KeyConfigTellsWhenItsSaveFailed) {
    const struct {
        bool diskFull;
        const char* text;
    } rows[] = {{false, "コンフィグを保存しました"}, {true, "コンフィグを保存できませんでした"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EnterChoosing();
        Tap(KeyEscape);
        Step(3);
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it turns into a failed write that the program can report, so this has to come
        // before the limit is lowered.
        std::signal(SIGXFSZ, SIG_IGN);
        // A limit of 0 lets no file grow, which acts like a full disk. Just the soft limit is
        // lowered: with the hard limit left open, the process may raise it again afterwards.
        const rlimit limit{row.diskFull ? 0 : RLIM_INFINITY, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // Four different keys, so each is a new press without an update in between. The save
        // happens with the fourth, while the limit is still in force.
        for (int key : {KeyF, KeyJ, KeyD, KeyK}) {
            Tap(key);
        }
        // The limit holds for the whole process, so it is lifted before anything else in the test
        // run needs to write a file.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);
        Step();
        EXPECT_NE(FindText(Drawn(), row.text), nullptr);
        Step(91);
        ASSERT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    }
}

TEST_F(SceneSelectTest, WheelDrawsFiveSlotsAndTheBackdropOnlyWhileChoosing) {
    EnterChoosing();
    Step(60);
    int thumbnails = 0;
    bool backdrop = false;
    for (const DrawCall& call : Drawn()) {
        // The backdrop and the wheel use the same thumbnail of the chosen song; the scale of 3.0
        // tells them apart and keeps the backdrop out of the slot count.
        if (call.image == Songs()[0].thumbnail && call.kind == DrawCall::Kind::ImageRotated &&
            call.scale == 3.0) {
            backdrop = true;
            EXPECT_EQ(call.blendParam, 38); // 2 per update after the 40th
        } else if (call.image == Songs()[0].thumbnail || call.image == Songs()[1].thumbnail ||
                   call.image == Songs()[2].thumbnail) {
            ++thumbnails;
        }
    }
    EXPECT_TRUE(backdrop);
    // The wheel has five slots for three songs, so songs appear more than once and the count
    // covers all three thumbnails together.
    EXPECT_EQ(thumbnails, 5);
    // Stays down: the single update below is enough to start a turn, and the frame drawn after it
    // shows the wheel moving.
    backend->SetKeyDown(KeyDown, true);
    Step();
    for (const DrawCall& call : Drawn()) {
        EXPECT_FALSE(call.image == Songs()[0].thumbnail && call.scale == 3.0) << "no backdrop while turning";
        EXPECT_FALSE(call.image == context->data.imgBlink && call.blendParam != 0);
    }
}

} // namespace

TEST_F(SceneSelectTest, TabOpensTheOptionsAndCTheCalibrationWithThePreviewSilenced) {
    const struct {
        int key;
        int scene;
    } cases[] = {{KeyTab, SceneIdOptions}, {KeyC, SceneIdCalibration}};
    for (const auto& c : cases) {
        // Both cases share one context, so the move of the first must not be left in the list.
        context->moves.clear();
        EnterChoosing();
        Step(2);
        const int preview = SelectProbe::SpectrumOf(*scene).previewSound;
        ASSERT_GT(preview, 0);
        Tap(c.key);
        EXPECT_EQ(context->moves, (std::vector<std::string>{"push " + std::to_string(c.scene)}));
        EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
        EXPECT_EQ(SelectProbe::SpectrumOf(*scene).previewSound, 0) << "released";
        // The scene is not initialized again here: it stayed in Choosing under the other screen,
        // and its next plain update has to bring the preview back.
        Step(); // back from the screen: the preview comes again
        EXPECT_GT(SelectProbe::SpectrumOf(*scene).previewSound, 0);
    }
}

TEST_F(SceneSelectTest, HintInTheChosenLanguageAndTheKeyGuideOnlyWithExtras) {
    EnterChoosing();
    using XY = std::pair<double, double>;
    // Draws anew on every call, so a changed language or EXTRAS setting shows at once without an
    // update.
    const auto at = [this](const char* text) {
        const DrawCall* call = FindText(Drawn(), text);
        return call == nullptr ? XY{-1, -1} : XY{call->x, call->y};
    };
    EXPECT_EQ(at("ESC：キーコンフィグ"), (XY{180, 460}));
    EXPECT_EQ(FindText(Drawn(), "TAB：オプション C：調整 PgUp/Dn・/：検索 R：リプレイ"), nullptr);
    context->data.settings.language = Language::English;
    EXPECT_EQ(at("ESC: KEY CONFIG"), (XY{180, 460}));
    context->data.settings.extras = true;
    EXPECT_EQ(at("ESC: KEY CONFIG"), (XY{180, 460}));
    EXPECT_EQ(at("TAB: OPTIONS  C: CALIBRATE  PGUP/DN /: FIND  R: REPLAY"), (XY{150, 6}));
    EXPECT_EQ(at("S:ORDER M:MARK V:FAVOURITES"), (XY{150, 24})) << "offline: no board, so no L";
    EXPECT_EQ(FindText(Drawn(), "S:ORDER M:MARK V:FAVOURITES L:TOP 10"), nullptr);
    context->data.settings.language = Language::Japanese;
    EXPECT_EQ(at("TAB：オプション C：調整 PgUp/Dn・/：検索 R：リプレイ"), (XY{150, 6}));
}

TEST_F(SceneSelectTest, PreviewAndMusicFollowTheMusicVolume) {
    context->data.settings.musicVolume = 40;
    EnterChoosing();
    Step(2);
    // 40 percent of the full volume: 255 * 40 / 100 = 102.
    EXPECT_EQ(backend->SoundVolume(SelectProbe::SpectrumOf(*scene).previewSound), 102);
}

TEST_F(SceneSelectTest, PracticeResetAsksBeforeItThrowsTheSetUpAway) {
    EnterChoosing();
    Tap(KeyZ);
    Step();
    Tap(KeyP);
    ASSERT_EQ(SelectProbe::Phase(*scene), Phase::PracticeMenu);
    Step();
    Tap(KeyLeft); // rate 0.95
    Step();
    Tap(KeyUp); // round to RESET
    Step();
    struct Answer {
        int key;
        bool resets;
    };
    // The two answers that keep the set-up come first, so the rate of 95 lasts until Z clears it
    // in the final round. Each round begins with Right on the RESET row, so an answer, Down
    // included, must close the question without moving off that row.
    for (const Answer answer : {Answer{KeyX, false}, Answer{KeyDown, false}, Answer{KeyZ, true}}) {
        Tap(KeyRight);
        Step();
        EXPECT_EQ(scene->ChosenPractice().ratePercent, 95) << "only asked";
        EXPECT_NE(FindText(Drawn(), "Z: RESET ALL  X: KEEP"), nullptr);
        Tap(answer.key);
        Step();
        EXPECT_EQ(SelectProbe::Phase(*scene), Phase::PracticeMenu) << answer.key << " answers, nothing more";
        EXPECT_EQ(scene->ChosenPractice().ratePercent, answer.resets ? Practice::NormalRate : 95)
            << answer.key;
        EXPECT_EQ(FindText(Drawn(), "Z: RESET ALL  X: KEEP"), nullptr) << answer.key;
    }
    // Z starts a play from the speed menu, but as an answer to the question it must not.
    EXPECT_EQ(context->moves, std::vector<std::string>{}) << "no play started";
}

// P in the speed menu opens the practice menu; what it chooses is shown on the select screen, stays for
// the next plays and reaches the chart and the music of the play it starts.
TEST_F(SceneSelectTest, PracticeMenuChoosesRateSectionAndModifiersForThePlay) {
    EnterChoosing();
    Tap(KeyZ);
    Step();
    EXPECT_EQ(FindText(Drawn(), "P: PRACTICE"), nullptr) << "the original speed menu at the defaults";
    context->data.settings.extras = true;
    EXPECT_NE(FindText(Drawn(), "P: PRACTICE"), nullptr) << "named with EXTRAS";
    context->data.settings.extras = false;
    Tap(KeyP);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::PracticeMenu);
    Step();
    // Each press takes off 5 percent: 100 - 6 * 5 = 70.
    TapTimes(KeyLeft, 6); // rate 0.70
    Step();
    Tap(KeyDown); // FROM
    Step();
    // Each press moves the start by one second, so three give the 3000 ms checked at the end.
    TapTimes(KeyRight, 3); // 3 s
    Step();
    TapTimes(KeyDown, 3); // MIRROR
    Step();
    Tap(KeyRight);
    EXPECT_NE(FindText(Drawn(), "-PRACTICE-"), nullptr);
    Step();
    // X goes back one menu at a time, from practice to speed and from there to the wheel, and
    // keeps what was chosen.
    Tap(KeyX);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::SpeedControl);
    Step();
    Tap(KeyX);
    EXPECT_EQ(SelectProbe::Phase(*scene), Phase::Choosing);
    EXPECT_NE(FindText(Drawn(), "PRACTICE  RATE 0.70  0:03.0-END  MIRROR"), nullptr);

    Step();
    Tap(KeyZ);
    Step();
    Tap(KeyZ);
    Step(47);
    ASSERT_EQ(context->moves, (std::vector<std::string>{"push 2", "push 3"}));
    const Practice& played = context->data.practice;
    EXPECT_EQ(played.ratePercent, 70);
    EXPECT_EQ(played.fromMs, 3000);
    // No end was chosen: -1 stands for the end of the song, which the select screen writes as END.
    EXPECT_EQ(played.toMs, -1);
    EXPECT_TRUE(played.mirror);
    // The scene holds its own practice set-up beside the one handed to the play, and starting the
    // play must not reset it.
    EXPECT_EQ(scene->ChosenPractice(), played) << "kept for the next play";
    EXPECT_EQ(backend->SoundPath(scene->GetBgmHandle()), "dat/bgm/Alpha.ogg");
}
