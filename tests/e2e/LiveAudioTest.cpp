// The whole game with every thread it starts: SDL's disk driver is a sound device whose callback runs
// on its own thread (the dummy driver counts as none), the window is drawn by our canvas over its rows,
// pictures are decoded and previews played in the background. ./check runs this under ThreadSanitizer.
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "ScriptedSdl.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "TestKeys.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The samples the device was given: 32-bit floats, two channels.
std::vector<float> DeviceSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        samples.push_back(sample);
    }
    return samples;
}

TEST(LiveAudioTest, TheSelectWheelAndAPlaySoundThroughARealDeviceThread) {
    TempGameFolder folder;
    ASSERT_TRUE(WriteStandInAssets(folder.Path()));
    for (const char* title : {"Alpha", "Bravo", "Charlie"}) {
        menus::SongToWrite song;
        song.title = title;
        song.lengthSeconds = 3.0;
        song.musicSeconds = 3.5;
        song.charts[0] = "100,0,0,0,4\n130,1,0,0,4\n160,2,0,0,4\n190,3,0,0,4\n";
        menus::WriteSong(song);
    }
    const std::string deviceFile = folder.Path() + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", deviceFile.c_str(), 1);

    auto owned = std::make_unique<menus::ScriptedSdl>();
    menus::ScriptedSdl* backend = owned.get();
    InstallBackend(std::move(owned));
    Input::GetInstance() = Input();
    AppMain* app = new AppMain();
    app->Startup(0);
    const auto top = [&] { return app->SceneStack().empty() ? -1 : app->SceneStack().back()->GetSceneId(); };
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app->RunFrame();
        }
    };
    const auto press = [&](int key) {
        backend->SetKeyDown(key, true);
        step(1);
        backend->SetKeyDown(key, false);
        step(1);
    };

    for (int i = 0; i < 300 && top() != SceneIdSelect; ++i) {
        press(KeyZ);
    }
    ASSERT_EQ(top(), SceneIdSelect);
    step(SelectIntroFrames + 5);
    for (int key : {KeyDown, KeyDown, KeyDown, KeyUp, KeyDown}) {
        press(key); // each turn loads the song's picture and starts its preview
        step(20);
    }
    press(KeyZ);
    press(KeyZ);
    for (int i = 0; i < 400 && top() != SceneIdGame; ++i) {
        step(1);
    }
    ASSERT_EQ(top(), SceneIdGame);
    for (int i = 0; i < 3000 && top() == SceneIdGame; ++i) {
        step(1);
    }
    EXPECT_EQ(top(), SceneIdClear);
    step(31);

    app->ClearScenes();
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
    InstallBackend(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");

    const std::vector<float> samples = DeviceSamples(deviceFile);
    std::size_t heard = 0;
    for (float sample : samples) {
        heard += std::fabs(sample) > 0.01f ? 1 : 0;
    }
    EXPECT_GT(samples.size(), 2U * 44100 * 3) << "the device played for at least the song's length";
    EXPECT_GT(heard, 2U * 22050) << "previews and the song reached the device";
}

} // namespace
