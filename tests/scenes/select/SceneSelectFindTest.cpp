// Finding a song on the music select screen (PageUp, PageDown, the finder) and the wheel's
// thumbnails decoded on demand, on the headless backend.
#include "scenes/select/SceneSelect.h"

#include "FakeContext.h"
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "TestKeys.h"
#include "spectrum/Spectrum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SceneSelectFindProbe {
public:
    static int Phase(const SceneSelect& s) { return s.phase; }
    static int PanelY(const SceneSelect& s) { return s.panelY; }
    static const SongFinder& Finder(const SceneSelect& s) { return s.finder; }
    static const Spectrum& SpectrumOf(const SceneSelect& s) { return *s.spectrum; }
    static void SetMusicIndex(SceneSelect& s, int index) { s.musicIndex = index; }
};

namespace {

using FindProbe = SceneSelectFindProbe;
using Phase = SceneSelect::SelectPhase;

// In catalogue (folder name) order: the initials are a, a, b, c and c.
const char* const FinderTitles[] = {"Alpha", "Apex", "Bravo", "Charlie", "charm"};
constexpr int FinderSongCount = 5;

TempGameFolder* folder = nullptr;

class SceneSelectFindTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempGameFolder();
        WriteStandInAssets(folder->Path());
        for (const char* title : FinderTitles) {
            menus::SongToWrite song;
            song.title = title;
            song.levels = {1, 4, 7, 10};
            song.previewSeconds = 0.5;
            menus::WriteSong(song);
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        backend = &menus::InstallHeadless();
        context = std::make_unique<menus::FakeContext>();
        context->data.LoadSongList();
        context->data.LoadImages();
        context->data.LoadSounds();
        ASSERT_EQ(static_cast<int>(Songs().size()), FinderSongCount);
        scene = std::make_unique<SceneSelect>(context.get());
    }
    void TearDown() override { scene.reset(); }

    // One frame as the main loop runs it: messages, update, drawing.
    void Step(int frames = 1) { RunSceneFrames(*backend, *scene, frames); }
    void Tap(int key) {
        backend->SetKeyDown(key, true);
        Step();
        backend->SetKeyDown(key, false);
    }
    void Type(const std::string& text) {
        backend->TypeText(text);
        Step();
    }
    void EnterChoosing(int song) {
        OpenSelectOn<FindProbe>(*backend, *scene, song);
        ASSERT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
    }
    int CountStartsOf(int sound) const {
        int count = 0;
        for (const SoundEvent& event : backend->SoundEvents()) {
            count += event.kind == SoundEvent::Kind::Start && event.handle == sound ? 1 : 0;
        }
        return count;
    }
    int SelectSounds() const {
        int count = 0;
        for (const SoundEvent& event : backend->SoundEvents()) {
            count += event.kind == SoundEvent::Kind::Start && event.handle == context->data.seSelect ? 1 : 0;
        }
        return count;
    }
    std::string Preview() const { return backend->SoundPath(FindProbe::SpectrumOf(*scene).previewSound); }
    std::vector<SongInfo>& Songs() { return context->data.songs; }

    // Taps `key` and lets the turn it starts run: exactly one turn of the wheel, its sound once,
    // and the preview of the song it ends on.
    void ExpectOneTurnTo(int key, int expected, Phase turn) {
        const int soundsBefore = SelectSounds();
        Tap(key);
        ASSERT_EQ(FindProbe::Phase(*scene), turn);
        Step(SelectTurnFrames - 1);
        EXPECT_EQ(FindProbe::Phase(*scene), turn) << "a turn lasts its 17 updates";
        Step();
        EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
        EXPECT_EQ(scene->GetMusicIndex(), expected);
        EXPECT_EQ(SelectSounds() - soundsBefore, 1);
        EXPECT_EQ(FindProbe::PanelY(*scene), turn == Phase::ToNext ? 87 : 53);
        EXPECT_EQ(Preview(), "dat/intro/" + std::string(FinderTitles[expected]) + ".ogg");
    }

    HeadlessBackend* backend = nullptr;
    std::unique_ptr<menus::FakeContext> context;
    std::unique_ptr<SceneSelect> scene;
};

TEST_F(SceneSelectFindTest, PageKeysTurnOnceToTheNextOtherInitial) {
    const struct {
        int from;
        int key;
        int expected;
    } table[] = {
        {0, KeyPageDown, 2}, // Alpha -> Bravo, past Apex
        {1, KeyPageDown, 2}, // Apex -> Bravo
        {3, KeyPageDown, 0}, // Charlie -> Alpha, past charm (case does not count) and round
        {4, KeyPageUp, 2},   // charm -> Bravo, past Charlie
        {2, KeyPageUp, 1},   // Bravo -> Apex, the nearest song before with another initial
        {0, KeyPageUp, 4},   // Alpha -> charm, round the other way
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(FinderTitles[row.from]) +
                     (row.key == KeyPageDown ? " PageDown" : " PageUp"));
        EnterChoosing(row.from);
        ExpectOneTurnTo(row.key, row.expected, row.key == KeyPageDown ? Phase::ToNext : Phase::ToPrevious);
    }
}

TEST_F(SceneSelectFindTest, KeysThatCameWithTheSlashAreNotTheScreensKeys) {
    EnterChoosing(0);
    const SongSort sort = context->data.settings.songSort;
    // "/Short" typed during one long frame: S would sort, R watch a replay.
    for (const int key : {KeySlash, KeySort, KeyR}) {
        backend->SetKeyDown(key, true);
    }
    Step();
    for (const int key : {KeySlash, KeySort, KeyR}) {
        backend->SetKeyDown(key, false);
    }
    EXPECT_TRUE(FindProbe::Finder(*scene).IsOpen());
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
    EXPECT_EQ(context->data.settings.songSort, sort);
    EXPECT_EQ(scene->GetMusicIndex(), 0);
    EXPECT_EQ(CountStartsOf(context->data.seCancel), 0) << "no replay was looked for";
    Type("CHAR");
    Step(SelectTurnFrames + 1);
    EXPECT_EQ(scene->GetMusicIndex(), 3) << "the letters typed next are the finder's";
}

TEST_F(SceneSelectFindTest, TypedTextJumpsToTheFirstTitleContainingItAndEnterKeepsIt) {
    EnterChoosing(0);
    Tap(KeySlash);
    EXPECT_TRUE(FindProbe::Finder(*scene).IsOpen());
    EXPECT_TRUE(backend->TextInputOn());
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing) << "opening the finder does not turn the wheel";

    const int soundsBefore = SelectSounds();
    Type("HAR"); // Charlie before charm
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::ToNext);
    Step(SelectTurnFrames);
    EXPECT_EQ(scene->GetMusicIndex(), 3);
    EXPECT_EQ(SelectSounds() - soundsBefore, 1);
    EXPECT_EQ(Preview(), "dat/intro/Charlie.ogg");

    Type("m"); // "harm": only charm
    ASSERT_EQ(FindProbe::Phase(*scene), Phase::ToNext);
    Step(SelectTurnFrames);
    EXPECT_EQ(scene->GetMusicIndex(), 4);

    Type("zz"); // nothing matches: the wheel stays
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
    EXPECT_EQ(FindProbe::Finder(*scene).Text(), "HARmzz");

    Tap(KeyReturn);
    EXPECT_FALSE(FindProbe::Finder(*scene).IsOpen());
    EXPECT_FALSE(backend->TextInputOn());
    Step(2);
    EXPECT_EQ(scene->GetMusicIndex(), 4);
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
}

TEST_F(SceneSelectFindTest, EscapeTurnsBackToWhereTheWheelWas) {
    EnterChoosing(1);
    Tap(KeySlash);
    Type("brav");
    Step(SelectTurnFrames);
    ASSERT_EQ(scene->GetMusicIndex(), 2);
    backend->SetKeyDown(KeyEscape, true);
    Step();
    EXPECT_FALSE(FindProbe::Finder(*scene).IsOpen());
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::ToPrevious);
    Step(SelectTurnFrames);
    backend->SetKeyDown(KeyEscape, false);
    EXPECT_EQ(scene->GetMusicIndex(), 1);
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing)
        << "the Escape that closed the finder opens nothing else";
    EXPECT_EQ(Preview(), "dat/intro/Apex.ogg");
}

TEST_F(SceneSelectFindTest, EscapeDuringAJumpEndsTheTurnWhereTheWheelWas) {
    EnterChoosing(0);
    Tap(KeySlash);
    const int soundsBefore = SelectSounds();
    Type("charm");
    Step(5);
    Tap(KeyEscape);
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::ToNext) << "the running turn goes on";
    Step(SelectTurnFrames);
    EXPECT_EQ(scene->GetMusicIndex(), 0);
    EXPECT_EQ(SelectSounds() - soundsBefore, 1);
}

TEST_F(SceneSelectFindTest, KeysThatTypeDoNotActOnTheScreenWhileTheFinderIsOpen) {
    EnterChoosing(0);
    Tap(KeySlash);
    backend->SetKeyDown(KeyZ, true); // Z would open the speed menu
    Type("z");
    backend->SetKeyDown(KeyZ, false);
    Step();
    EXPECT_EQ(FindProbe::Phase(*scene), Phase::Choosing);
    EXPECT_EQ(FindProbe::Finder(*scene).Text(), "z");
    Tap(KeyBackspace);
    EXPECT_EQ(FindProbe::Finder(*scene).Text(), "");
    Type("apex");
    Step(SelectTurnFrames);
    EXPECT_EQ(scene->GetMusicIndex(), 1);
}

TEST_F(SceneSelectFindTest, TextTypedBeforeTheFinderOpensIsNotTaken) {
    EnterChoosing(0);
    backend->TypeText("b"); // with the slash that opens the finder
    Tap(KeySlash);
    Step();
    EXPECT_EQ(FindProbe::Finder(*scene).Text(), "");
    EXPECT_EQ(scene->GetMusicIndex(), 0);
}

// Every image draw of one frame, images named by their file so that two loads compare.
std::vector<std::string> ImageDraws(const HeadlessBackend& backend) {
    std::vector<std::string> draws;
    for (const DrawCall& call : backend.Draws()) {
        if (call.image != -1) {
            draws.push_back(backend.ImagePath(call.image) + " " + std::to_string(call.x) + "," +
                            std::to_string(call.y) + " s" + std::to_string(call.scale) + " b" +
                            std::to_string(call.blendMode) + ":" + std::to_string(call.blendParam));
        }
    }
    return draws;
}

// The same visit, key by key, with thumbnails decoded at start-up and with thumbnails decoded on
// demand one frame after they are asked for (as by a worker thread): every frame draws the same,
// except the first, which the main loop draws right after the scene is pushed, under a black cover.
TEST_F(SceneSelectFindTest, ThumbnailsDecodedOnDemandDrawTheSameAsDecodedAtStartUp) {
    const auto visit = [this](bool eager) {
        SetUp();
        backend->SetDecodeLatency(1);
        if (eager) {
            for (SongInfo& song : Songs()) {
                const std::string title = song.title;
                song.thumbnail = LoadImageFile(("dat/music/" + title + "/" + title + "/thum.png").c_str(), 0);
            }
        }
        std::vector<std::vector<std::string>> frames;
        scene->Initialize();
        backend->ClearScreen();
        scene->Draw();
        frames.push_back(ImageDraws(*backend));
        const auto run = [&](int count) {
            for (int i = 0; i < count; ++i) {
                Step();
                frames.push_back(ImageDraws(*backend));
            }
        };
        run(SelectIntroFrames);
        backend->SetKeyDown(KeyDown, true);
        run(18 * 4);
        backend->SetKeyDown(KeyDown, false);
        backend->SetKeyDown(KeyPageDown, true);
        run(1);
        backend->SetKeyDown(KeyPageDown, false);
        run(SelectTurnFrames + 30);
        return frames;
    };
    const auto eager = visit(true);
    const auto onDemand = visit(false);
    ASSERT_EQ(eager.size(), onDemand.size());
    EXPECT_EQ(backend->MissedDraws(), 5) << "the five slots of the first frame";
    EXPECT_EQ(eager[0].size(), onDemand[0].size() + 5);
    for (std::size_t frame = 1; frame < eager.size(); ++frame) {
        ASSERT_EQ(eager[frame], onDemand[frame]) << "frame " << frame;
    }
}

TEST_F(SceneSelectFindTest, TheFirstFrameIsDrawnUnderAnOpaqueCover) {
    scene->Initialize();
    backend->ClearScreen();
    scene->Draw();
    const DrawCall& cover = backend->Draws().back();
    EXPECT_EQ(cover.kind, DrawCall::Kind::Rectangle);
    EXPECT_EQ(cover.blendParam, 255);
    EXPECT_EQ(cover.cornerX[2] - cover.cornerX[0], 640);
}

} // namespace
