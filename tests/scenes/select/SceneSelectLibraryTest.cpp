// The orders of the select wheel, the favourites and the pack jumps, on the headless backend.
#include "scenes/select/SceneSelect.h"

#include "FakeContext.h"
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "TestKeys.h"
#include "data/scores/HighScoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Gives the tests the scene's phase, wheel and song index directly, and serves OpenSelectOn as its
// template argument. It stands outside the unnamed namespace so that a declaration in another file
// can name it.
class SceneSelectLibraryProbe {
public:
    static int Phase(const SceneSelect& s) { return s.phase; }
    // Returns the scene's own wheel and not a copy, so a later call sees the order after the
    // latest key.
    static const SongOrder& Wheel(const SceneSelect& s) { return s.wheel; }
    static void SetMusicIndex(SceneSelect& s, int index) { s.musicIndex = index; }
};

namespace {

using LibraryProbe = SceneSelectLibraryProbe;
using Phase = SceneSelect::SelectPhase;

// One song of the test catalogue. Tests name songs by their index in Songs, which matches the scan
// order, and levels holds one level per difficulty with EASY first. An empty pack means that no
// pack.txt is written.
struct Song {
    const char* title;
    const char* composer;
    int bpm;
    std::array<int, 4> levels;
    const char* pack;
};
// Scan order is the folder names' byte order: capitals first.
const Song Songs[] = {
    {"Bravo", "Mo", 90, {3, 6, 9, 100}, "Two"},      // 0
    {"Delta", "amy", 140, {1, 4, 100, 100}, "One"},  // 1
    {"Echo", "Zed", 90, {5, 5, 5, 5}, ""},           // 2
    {"alpha", "Amy", 180, {2, 8, 100, 100}, "Two"},  // 3
    {"charlie", "Mo", 120, {4, 2, 100, 100}, "One"}, // 4
};
constexpr int LibrarySongCount = 5;

// Each test gets its own folder, because the tests write the sort order, favourites and scores
// into it. The folder outlives Restart, which is how a test sees what the game remembers.
class SceneSelectLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TempGameFolder>();
        WriteStandInAssets(folder->Path());
        for (const Song& song : Songs) {
            menus::SongToWrite written;
            written.title = song.title;
            written.composer = song.composer;
            written.bpm = song.bpm;
            written.levels = song.levels;
            written.previewSeconds = 0.5;
            menus::WriteSong(written);
            if (song.pack[0] != '\0') {
                folder->WriteFile(std::string("dat/music/") + song.title + "/" + song.title + "/pack.txt",
                                  song.pack);
            }
        }
        Restart();
    }
    // The scene points to the context, so it goes first; the folder with the files goes last.
    void TearDown() override {
        scene.reset();
        context.reset();
        folder.reset();
    }

    // As a new start of the game: settings, catalogue and favourites read from the folder again.
    void Restart() {
        // The old scene must go before the context it points to is replaced below.
        scene.reset();
        backend = &menus::InstallHeadless();
        context = std::make_unique<menus::FakeContext>();
        context->data.settings = LoadSettings();
        // Set after loading, because the tests compare the notices with their English wording.
        context->data.settings.language = Language::English;
        context->data.LoadSongList();
        context->data.LoadImages();
        context->data.LoadSounds();
        ASSERT_EQ(static_cast<int>(context->data.songs.size()), LibrarySongCount);
        scene = std::make_unique<SceneSelect>(context.get());
    }
    void Step(int frames = 1) { RunSceneFrames(*backend, *scene, frames); }
    // The second frame runs with the key up, so the next Tap counts as a new press. Checks after a
    // Tap therefore see what that second frame drew.
    void Tap(int key) {
        backend->SetKeyDown(key, true);
        Step();
        backend->SetKeyDown(key, false);
        Step();
    }
    void EnterChoosing(int song) {
        OpenSelectOn<LibraryProbe>(*backend, *scene, song);
        ASSERT_EQ(LibraryProbe::Phase(*scene), Phase::Choosing);
    }
    // The songs of the five slots as drawn, top to bottom.
    std::vector<std::string> DrawnSlots() const {
        std::vector<std::string> slots;
        for (const DrawCall& call : backend->Draws()) {
            const std::string path = call.image == -1 ? "" : backend->ImagePath(call.image);
            if (path.ends_with("/thum.png") && call.scale != 3.0) { // not the large backdrop
                // A thumbnail lies in the song's own folder, as in dat/music/Echo/Echo/thum.png,
                // so the name of the parent folder is the title.
                slots.push_back(std::filesystem::path(path).parent_path().filename().string());
            }
        }
        return slots;
    }
    // Matches the whole text of a draw call, so "One" is not found inside a longer line.
    bool DrawsText(const std::string& text) const {
        for (const DrawCall& call : backend->Draws()) {
            if (call.kind == DrawCall::Kind::Text && call.text == text) {
                return true;
            }
        }
        return false;
    }
    // Reads system.ini itself and not the settings in memory, so it proves that the order was
    // written. A missing entry gives an empty string.
    std::string SortSetting() const {
        return GetPrivateProfileString("Config", "SORT", "", (folder->Path() + "/system.ini").c_str());
    }

    std::unique_ptr<TempGameFolder> folder;
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<menus::FakeContext> context;
    std::unique_ptr<SceneSelect> scene;
};

TEST_F(SceneSelectLibraryTest, TheSortKeyCyclesEveryOrderKeepsTheSongAndIsRemembered) {
    EnterChoosing(4); // charlie
    EXPECT_EQ(DrawnSlots(), (std::vector<std::string>{"Echo", "alpha", "charlie", "Bravo", "Delta"}))
        << "scan order, going round";
    EXPECT_EQ(SortSetting(), "") << "nothing is written before the player sorts";
    // The rows stand in the order in which the sort key cycles, and one tap moves to the next.
    // Equal songs keep their scan order and case does not count: "amy" (1) comes before "Amy" (3),
    // and the two songs at 90 bpm stay 0, 2.
    const struct {
        const char* setting;
        const char* notice;
        std::vector<int> wheel;
    } table[] = {
        {"title", "ORDER: TITLE", {3, 0, 4, 1, 2}},
        {"composer", "ORDER: COMPOSER", {1, 3, 0, 4, 2}}, // amy, Amy, Mo, Mo, Zed
        {"level", "ORDER: LEVEL", {1, 3, 0, 4, 2}},       // of EASY: 1, 2, 3, 4, 5
        {"bpm", "ORDER: BPM", {0, 2, 4, 1, 3}},
        {"clear", "ORDER: CLEAR", {0, 1, 2, 3, 4}}, // nothing cleared: ties
        {"pack", "ORDER: PACK", {1, 4, 0, 3, 2}},   // One, Two, none
        {"recent", "ORDER: RECENTLY PLAYED", {0, 1, 2, 3, 4}},
        {"scan", "ORDER: FOLDERS", {0, 1, 2, 3, 4}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.setting);
        Tap(KeySort);
        EXPECT_EQ(LibraryProbe::Phase(*scene), Phase::Choosing) << "sorting does not turn the wheel";
        EXPECT_EQ(scene->GetMusicIndex(), 4) << "the wheel stays on the chosen song";
        EXPECT_EQ(LibraryProbe::Wheel(*scene).Songs(), row.wheel);
        EXPECT_EQ(SortSetting(), row.setting);
        EXPECT_TRUE(DrawsText(row.notice));
        const int centre = LibraryProbe::Wheel(*scene).PositionOf(4);
        std::vector<std::string> expected;
        // Positions outside the wheel go round. In pack order charlie is at position 1, so k = -2
        // asks for position -1 and gets the last song, Echo.
        for (int k = -2; k <= 2; ++k) {
            expected.push_back(Songs[LibraryProbe::Wheel(*scene).SongAt(centre + k)].title);
        }
        EXPECT_EQ(DrawnSlots(), expected);
    }
    Step(SceneSelect::NoticeFrames);
    EXPECT_FALSE(DrawsText("ORDER: FOLDERS")) << "the notice goes away";

    Tap(KeySort); // title, then a restart
    Restart();
    EnterChoosing(4);
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Songs(), (std::vector<int>{3, 0, 4, 1, 2}));
    backend->SetKeyDown(KeyDown, true);
    // One frame for the press that starts the turn and SelectTurnFrames to finish it. Holding the
    // key longer would start another turn.
    Step(SelectTurnFrames + 1);
    backend->SetKeyDown(KeyDown, false);
    EXPECT_EQ(scene->GetMusicIndex(), 1) << "Down goes to the next song of the order";
}

TEST_F(SceneSelectLibraryTest, TheLevelOrderFollowsTheChosenDifficulty) {
    EnterChoosing(0);
    // Three taps pass title and composer and stop at level.
    Tap(KeySort);
    Tap(KeySort);
    Tap(KeySort);
    ASSERT_EQ(SortSetting(), "level");
    // Changing the difficulty sorts the wheel again by the new levels: charlie 2, Delta 4, Echo 5,
    // Bravo 6, alpha 8. The chosen song stays Bravo although its position moves.
    Tap(KeyRight); // NORMAL: 2, 4, 5, 6, 8
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Songs(), (std::vector<int>{4, 1, 2, 0, 3}));
    EXPECT_EQ(scene->GetMusicIndex(), 0);
}

TEST_F(SceneSelectLibraryTest, FavouritesAreMarkedFilteredAndSurviveARestart) {
    EnterChoosing(1);
    // With no favourites the filter would leave an empty wheel, so the key only shows a notice and
    // all five songs stay.
    Tap(KeyFavouritesOnly);
    EXPECT_TRUE(DrawsText("NO FAVOURITES YET"));
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Count(), LibrarySongCount);

    Tap(KeyFavourite);
    EXPECT_TRUE(DrawsText("ADDED TO FAVOURITES"));
    backend->SetKeyDown(KeyDown, true);
    // Two full turns of SelectTurnFrames + 1 frames each, with the key held throughout: from Delta
    // (1) past Echo (2) to alpha (3).
    Step(SelectTurnFrames * 2 + 2);
    backend->SetKeyDown(KeyDown, false);
    ASSERT_EQ(scene->GetMusicIndex(), 3);
    Tap(KeyFavourite);
    EXPECT_EQ(folder->ReadFile("dat/favourites.txt"), "Delta\nalpha\n");

    Restart();
    EnterChoosing(2);
    Tap(KeyFavouritesOnly);
    EXPECT_TRUE(DrawsText("FAVOURITES ONLY"));
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Songs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(scene->GetMusicIndex(), 3) << "the chosen song was hidden: the next one shown";
    // Two songs fill five slots by going round: alpha is at position 1 of {1, 3}, so the slots at
    // positions -1 to 3 alternate between the two.
    EXPECT_EQ(DrawnSlots(), (std::vector<std::string>{"alpha", "Delta", "alpha", "Delta", "alpha"}));
    backend->SetKeyDown(KeyDown, true);
    Step(SelectTurnFrames + 1);
    backend->SetKeyDown(KeyDown, false);
    EXPECT_EQ(scene->GetMusicIndex(), 1) << "the wheel turns among the favourites";

    Tap(KeyFavourite); // Delta unmarked: it stays until the wheel is built again
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Count(), 2);
    // Switching the filter off builds the wheel again from all the songs, and Delta stays chosen
    // though it is no longer a favourite.
    Tap(KeyFavouritesOnly);
    EXPECT_TRUE(DrawsText("ALL SONGS"));
    EXPECT_EQ(LibraryProbe::Wheel(*scene).Count(), LibrarySongCount);
    EXPECT_EQ(scene->GetMusicIndex(), 1);
    EXPECT_EQ(folder->ReadFile("dat/favourites.txt"), "alpha\n");
}

TEST_F(SceneSelectLibraryTest, InPackOrderPageDownJumpsToTheNextPack) {
    EnterChoosing(1);
    // Six taps from scan order: title, composer, level, bpm, clear, pack.
    for (int i = 0; i < 6; ++i) {
        Tap(KeySort);
    }
    ASSERT_EQ(SortSetting(), "pack"); // Delta charlie | Bravo alpha | Echo
    // From Delta the jumps skip charlie and land on Bravo, then skip alpha and land on Echo, whose
    // missing pack counts as a group of its own. The next jump goes round to Delta, the first song
    // of "One", and then on to Bravo.
    const int expected[] = {0, 2, 1, 0};
    for (const int song : expected) {
        Tap(KeyPageDown);
        Step(SelectTurnFrames);
        EXPECT_EQ(scene->GetMusicIndex(), song);
    }
}

TEST_F(SceneSelectLibraryTest, WheelMarksShowOnlyWithExtras) {
    ASSERT_TRUE(WriteHighScore("Delta", 0, 900000, 0, 2, nullptr));
    // SetUp had loaded the context before this score was written, so the scores are read again.
    context->data.LoadHighScores();
    std::string problem;
    // Marks Echo directly instead of by key, so the wheel need not turn to it first.
    ASSERT_TRUE(context->data.favourites.Toggle("Echo", problem)) << problem;
    EnterChoosing(4);
    for (int i = 0; i < 6; ++i) {
        Tap(KeySort);
    }
    ASSERT_EQ(SortSetting(), "pack"); // Delta charlie | Bravo alpha | Echo
    for (const bool extras : {false, true}) {
        SCOPED_TRACE(extras ? "EXTRAS 1" : "EXTRAS 0");
        context->data.settings.extras = extras;
        EnterChoosing(4); // charlie: the wheel shows Bravo alpha, Delta, [charlie], Echo Bravo
        // Lets any notice run out, so that the texts checked below come from the wheel's marks.
        Step(SceneSelect::NoticeFrames);
        EXPECT_EQ(DrawsText("PERFECT"), extras) << "Delta's clear on EASY";
        EXPECT_EQ(DrawsText("★"), extras) << "Echo is a favourite";
        EXPECT_EQ(DrawsText("One"), extras) << "over Delta, the first of its pack";
        EXPECT_EQ(DrawsText("Two"), extras) << "over Bravo";
        Tap(KeyRight); // NORMAL: Delta has no clear there
        EXPECT_FALSE(DrawsText("PERFECT"));
        // Back to EASY for the next round, which looks for Delta's clear there; left on NORMAL, it
        // would find none even with extras on.
        Tap(KeyLeft);
    }
}

} // namespace
