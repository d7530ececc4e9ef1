// The menus as a player sees them: the real SDL renderer (offscreen driver) with the generated game
// data, driven by scripted keys; each screenshot is checked for what must be visible on it.
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "ScriptedSdl.h"
#include "TestGame.h"
#include "TestKeys.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "scenes/select/SceneSelect.h"
#include "spectrum/Spectrum.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

class SceneSelectProbe {
public:
    static const Spectrum& SpectrumOf(SceneSelect& scene) { return *scene.spectrum; }
};

namespace {

namespace fs = std::filesystem;

// A saved screenshot, read back as RGBA pixels.
class Shot {
public:
    explicit Shot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded != nullptr) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() { SDL_FreeSurface(surface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool Loaded() const { return surface != nullptr && surface->w == 640 && surface->h == 480; }
    // Sum of the three channels, 0..765.
    int Brightness(int x, int y) const {
        const auto* pixel = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return pixel[0] + pixel[1] + pixel[2];
    }
    // Pixels of the rectangle brighter than the given sum.
    int CountBrighter(int left, int top, int right, int bottom, int threshold) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                count += Brightness(x, y) > threshold ? 1 : 0;
            }
        }
        return count;
    }
    // Distinct brightness values in the rectangle: 1 for a flat area.
    int Variety(int left, int top, int right, int bottom) const {
        std::vector<bool> seen(766, false);
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const int b = Brightness(x, y);
                count += seen[b] ? 0 : 1;
                seen[b] = true;
            }
        }
        return count;
    }

private:
    SDL_Surface* surface = nullptr;
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = fs::path(ZELVONIA_BINARY_DIR) / "dat";
        if (!fs::exists(data / "img")) {
            GTEST_SKIP() << "no generated game data in " << data;
        }
        fs::copy(data, fs::path(folder.Path()) / "dat",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        menus::SongToWrite song; // short, so that the result screen comes quickly
        song.title = "ZZShort";
        song.levels = {3, 100, 100, 100};
        song.lengthSeconds = 5.0;
        song.charts[0] = "60,0,0,0,4\n90,1,0,0,4\n120,2,2,0,4\n150,3,0,0,4\n";
        menus::WriteSong(song);
        shots = fs::path(ZELVONIA_BINARY_DIR) / "screenshots";
        fs::create_directories(shots);

        // Silent: the dummy audio driver currently trips an overrun in the mixer (reported); pictures
        // are what is checked here.
        setenv("SDL_AUDIODRIVER", "none", 1);
        auto owned = std::make_unique<menus::ScriptedSdl>();
        backend = owned.get();
        InstallBackend(std::move(owned));
        Input::GetInstance() = Input();
        app = new AppMain();
        app->Startup(0);
    }
    void TearDown() override {
        if (app != nullptr) {
            app->ClearScenes();
            ShutdownPlatform();
            SafeDelete<AppMain>::GetInstance()(app);
        }
        InstallBackend(nullptr);
    }

    int Top() const { return app->SceneStack().empty() ? -1 : app->SceneStack().back()->GetSceneId(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app->RunFrame();
        }
    }
    void Press(int key) {
        backend->SetKeyDown(key, true);
        Step();
        backend->SetKeyDown(key, false);
        Step();
    }
    bool StepUntilTop(int id, int limit) {
        for (int i = 0; i < limit && Top() != id; ++i) {
            Step();
        }
        return Top() == id;
    }
    std::string Save(const std::string& name) {
        const std::string path = (shots / name).string();
        EXPECT_TRUE(backend->SaveScreenshot(path));
        return path;
    }

    TempGameFolder folder;
    fs::path shots;
    menus::ScriptedSdl* backend = nullptr;
    AppMain* app = nullptr;
};

TEST_F(ScreenshotTest, SelectPlayPauseAndResultShowWhatMatters) {
    for (int i = 0; i < 300 && Top() != SceneIdSelect; ++i) {
        Press(KeyZ);
    }
    ASSERT_EQ(Top(), SceneIdSelect);
    Step(SelectIntroFrames - 20);
    const Shot opening(Save("select-wheel-in.png")); // no preview yet: no bars
    Step(20 + 90);
    ASSERT_TRUE(opening.Loaded());

    const Shot select(Save("select.png"));
    ASSERT_TRUE(select.Loaded());
    SceneSelect& scene = *static_cast<SceneSelect*>(app->GetSceneSelectAccesser());
    const Spectrum& spectrum = SceneSelectProbe::SpectrumOf(scene);
    EXPECT_GT(spectrum.previewSound, 0) << "the preview is loaded and playing";
    // Bars: the lowest visible block (y 470..479, read below the footer text) of every bar whose peak shows
    // is brighter than the same place before the preview started.
    int bars = 0;
    int brighter = 0;
    for (int i = 0; i < Spectrum::BarCount; ++i) {
        if (static_cast<int>(spectrum.peaks[i] / 5) >= 37) {
            ++bars;
            brighter += select.Brightness(10 * i + 5, 478) > opening.Brightness(10 * i + 5, 478) + 30 ? 1 : 0;
        }
    }
    EXPECT_GT(bars, 0) << "the preview shows in the spectrum";
    EXPECT_GE(brighter * 10, bars * 8) << bars << " bars";
    EXPECT_GT(select.CountBrighter(345, 98, 400, 118, 450), 10) << "the panel's TITLE label";
    EXPECT_GT(select.Variety(140, 240, 300, 360), 20) << "the centre thumbnail";

    Press(KeyUp); // the short song is the last of the catalogue
    Step(20);
    Press(KeyZ);
    Press(KeyZ);
    ASSERT_TRUE(StepUntilTop(SceneIdLoading, 80));
    ASSERT_TRUE(StepUntilTop(SceneIdGame, 200));
    Step(31 + 161 + 50);
    const Shot play(Save("play.png"));
    ASSERT_TRUE(play.Loaded());
    EXPECT_GT(play.Variety(0, 0, 640, 480), 50);
    EXPECT_GT(play.CountBrighter(0, 0, 640, 480, 100), 10000) << "the play field is not dark";

    Press(KeyEscape);
    ASSERT_EQ(Top(), SceneIdPause);
    const Shot pause(Save("pause.png"));
    ASSERT_TRUE(pause.Loaded());
    EXPECT_GT(pause.CountBrighter(270, 100, 340, 116, 600), 10) << "- PAUSE -";
    EXPECT_GT(pause.Variety(256, 160, 384, 192), 3) << "the selected item";
    EXPECT_LT(pause.CountBrighter(0, 420, 640, 480, 300), 2000) << "the play field is not drawn below";
    Press(KeyZ); // back to the game

    ASSERT_TRUE(StepUntilTop(SceneIdClear, 600));
    Step(31 + 185);
    const Shot result(Save("result.png"));
    ASSERT_TRUE(result.Loaded());
    EXPECT_GT(result.CountBrighter(242, 408, 350, 424, 600), 10) << "PRESS Z KEY...";
    EXPECT_GT(result.Variety(432, 214, 528, 342), 20) << "the rank stamp";
    EXPECT_GT(result.CountBrighter(100, 64, 400, 80, 600), 10) << "the title line";
}

} // namespace
