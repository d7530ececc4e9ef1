#pragma once
// Driving the real game in tests: a throw-away game folder and an AppMain on a HeadlessBackend.
#include "app/AppMain.h"
#include "platform/headless/HeadlessBackend.h"

#include <functional>
#include <string>
#include <vector>

// A fresh temporary game folder holding system.ini (WIN_STYLE 3, WIN_STYLE_ASKING 0, KEY_0..3 =
// 33, 36, 32, 37) and dat/point/; it is the current directory for its lifetime and removed after.
class TempGameFolder {
public:
    TempGameFolder();
    ~TempGameFolder();
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

    const std::string& Path() const { return path; }
    // Writes `contents` to the file at `relativePath`, creating folders.
    void WriteFile(const std::string& relativePath, const std::string& contents) const;
    std::string ReadFile(const std::string& relativePath) const;
    // Copies a whole dat/ folder (songs, pictures, sounds) into this game folder's dat/.
    void CopyDat(const std::string& from) const;

private:
    std::string path;
    std::string previousDirectory;
};

// The dat/ of the small play fixture: one song, "Fixture Song", with an EASY chart.
std::string PlayFixtureDat();

// The real AppMain on a fresh HeadlessBackend (installed as the platform) in a TempGameFolder, with
// the Input singleton reset. Configure the backend or the folder, then Start(). Only one TestGame may
// exist at a time: each installs its backend as the platform.
class TestGame {
public:
    TestGame();
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // Resets Input (so it reads the folder's keys and the backend's pad count) and runs Startup.
    // A HeadlessExit from start-up reaches the caller.
    void Start();
    // Runs up to `frames` frames of the main loop; false once the game has ended.
    bool Step(int frames = 1);
    // Steps until `condition` holds; false when it did not within `limit` frames or the game ended.
    bool StepUntil(const std::function<bool()>& condition, int limit);
    // Holds `key` for one frame, then lets it go (the release is seen by the next frame).
    bool Press(int key);
    void Hold(int key);
    void Release(int key);
    // SceneId of the top scene, -1 when the stack is empty.
    int TopSceneId() const;
    // SceneIds of the stack, bottom first.
    std::vector<int> StackIds() const;
    bool Ended() const { return ended; }

    HeadlessBackend& Backend() { return *backend; }
    AppMain& App() { return *app; }
    TempGameFolder& Folder() { return folder; }

private:
    TempGameFolder folder;
    HeadlessBackend* backend;
    AppMain* app;
    bool ended = false;
};
