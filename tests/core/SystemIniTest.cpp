/*
 * Runs the window, key, settings and song order writers one after another on the same file, then
 * compares the file as a whole and loads the values back. Each writer adds its own keys and must
 * keep those already there, so the order of the calls decides the order of the lines. Window style
 * and input live in global state, which is set before saving and cleared before loading.
 */
#include "core/settings/SystemIni.h"

#include "TestGame.h"
#include "core/settings/Settings.h"
#include "core/settings/WindowSettings.h"
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Every writer of system.ini into a folder without one: the bytes on disk are the file the game has
// always written, and every value reads back.
TEST(SystemIniTest, EveryWriterKeepsTheFileAndReadsBack) {
    InstallBackend(std::make_unique<HeadlessBackend>());
    TempGameFolder folder;
    // Starts without a file, so the first writer has to create it together with its section line.
    // Removing a file that doesn't exist is no error.
    std::filesystem::remove(SystemIni::FileName);
    windowStyle = 4;
    windowStyleAsking = 1;
    SaveWindowSettings();
    // Replaces the contents of the shared object, dropping what earlier tests left in it. The
    // object itself stays, so the reference taken next remains valid.
    Input::GetInstance() = Input();
    Input& input = Input::GetInstance();
    const int keys[LaneCount] = {KeyZ, KeyX, KeyK, KeyL};
    for (int lane = 0; lane < LaneCount; ++lane) {
        input.SetLaneKey(lane, keys[lane]);
    }
    EXPECT_TRUE(input.SaveKeyConfig());
    // Fields not set here keep their defaults and are written all the same, which gives
    // SE_VOLUME=100, FAST_SLOW=1 and SHOW_FPS=1 below.
    Settings settings;
    settings.audioOffsetMs = -12;
    settings.musicVolume = 80;
    settings.extras = true;
    settings.language = Language::English;
    settings.online = true;
    settings.server = "http://127.0.0.1:8080";
    settings.playerName = "Mika";
    settings.keyTiming = true;
    SaveSettings(settings);
    // The song order has its own save call, yet LoadSettings returns it with the other settings
    // further down.
    SaveSongSort(SongSort::Bpm);

    // Comparing the full text also catches a doubled key, a changed order or an additional line,
    // which a search for single keys would miss.
    EXPECT_EQ(folder.ReadFile(SystemIni::FileName), "[Config]\n"
                                                    "WIN_STYLE=4\n"
                                                    "WIN_STYLE_ASKING=1\n"
                                                    "KEY_0=44\n"
                                                    "KEY_1=45\n"
                                                    "KEY_2=37\n"
                                                    "KEY_3=38\n"
                                                    "AUDIO_OFFSET=-12\n"
                                                    "MUSIC_VOLUME=80\n"
                                                    "SE_VOLUME=100\n"
                                                    "FAST_SLOW=1\n"
                                                    "SHOW_FPS=1\n"
                                                    "EXTRAS=1\n"
                                                    "LANGUAGE=en\n"
                                                    "ONLINE=1\n"
                                                    "SERVER=http://127.0.0.1:8080\n"
                                                    "PLAYER_NAME=Mika\n"
                                                    "KEY_TIMING=1\n"
                                                    "SORT=bpm\n");

    // Clears the values, so the checks pass only if loading really sets them again.
    windowStyle = 0;
    windowStyleAsking = 0;
    LoadWindowSettings();
    EXPECT_EQ(windowStyle, 4);
    EXPECT_EQ(windowStyleAsking, 1);
    // No load call follows: a fresh Input must come up with the saved keys by itself.
    Input::GetInstance() = Input();
    for (int lane = 0; lane < LaneCount; ++lane) {
        EXPECT_EQ(Input::GetInstance().GetLaneKey(lane), keys[lane]) << "lane " << lane;
    }
    const Settings read = LoadSettings();
    EXPECT_EQ(read.audioOffsetMs, -12);
    EXPECT_EQ(read.musicVolume, 80);
    EXPECT_TRUE(read.extras);
    EXPECT_EQ(read.language, Language::English);
    EXPECT_TRUE(read.online);
    EXPECT_EQ(read.server, "http://127.0.0.1:8080");
    EXPECT_EQ(read.playerName, "Mika");
    EXPECT_EQ(read.songSort, SongSort::Bpm);
}

} // namespace
