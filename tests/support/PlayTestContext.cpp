/*
 * Sets up a play scene for tests and drives it frame by frame. The constructor installs a new
 * headless backend, resets the input and loads fixture files into the image and sound handles;
 * after that a test adds notes and songs, calls StartPlay, and goes on with Frame or PressFrame.
 * What happened is read back from the backend's record.
 */
#include "PlayTestContext.h"

#include "platform/backend.h"
#include "platform/platform.h"

#include <memory>

namespace {
const std::string Fixtures = std::string(ZELVONIA_FIXTURES) + "/play/";

HeadlessBackend* InstallFreshBackend() {
    auto owned = std::make_unique<HeadlessBackend>();
    // The platform owns the backend after the call below; this pointer only borrows it.
    HeadlessBackend* backend = owned.get();
    InstallBackend(std::move(owned));
    return backend;
}

int Load() {
    return LoadImageFile((Fixtures + "cell32.png").c_str(), 0);
}

template <std::size_t N> void LoadAll(std::int32_t (&handles)[N]) {
    for (std::int32_t& handle : handles) {
        handle = Load();
    }
}
} // namespace

// The PlayHost base, with its scene, is constructed before the backend is installed.
PlayTestContext::PlayTestContext() : backend(InstallFreshBackend()) {
    Input& input = Input::GetInstance();
    input = Input(); // the counters and keys of earlier tests are gone
    for (int lane = 0; lane < LaneCount; ++lane) {
        input.SetLaneKey(lane, LaneKeys[lane]);
    }
    data.notes.clear();
    data.songs.clear();
    // The same picture is loaded anew for each field, not loaded once and shared.
    for (std::int32_t* single :
         {&data.imgBackGame, &data.imgBlueCircle, &data.imgCenterCircle, &data.imgHitCircle, &data.imgCombo,
          &data.imgCombo2, &data.imgReady, &data.imgEffect1, &data.imgWave}) {
        *single = Load();
    }
    LoadAll(data.imgNote);
    LoadAll(data.imgJudge);
    LoadAll(data.imgNum);
    LoadAll(data.imgNum2);
    LoadAll(data.imgFade);
    LoadAll(data.imgMeter);
    data.seChi = LoadSound((Fixtures + "music.ogg").c_str(), 3, -1);
}

void PlayTestContext::AddSong(double lengthSeconds) {
    SongInfo song{};
    song.lengthSeconds = lengthSeconds;
    data.songs.push_back(song);
}

int PlayTestContext::LoadMusic() {
    return LoadSound((Fixtures + "music.ogg").c_str(), 3, -1);
}

void PlayTestContext::Frame() {
    PacedFrame();
}

void PlayTestContext::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void PlayTestContext::StartPlay(int leadIn) {
    // The lead-in is set before Initialize, then 31 + 161 = 192 frames pass without a key press.
    game.SetLeadIn(leadIn);
    game.Initialize();
    Frames(OpeningAndReadyFrames);
}

void PlayTestContext::PressFrame(int lane) {
    backend->SetKeyDown(LaneKeys[lane], true);
    Frame();
    // Released only after the frame, so two separate presses of one lane need a Frame between
    // them.
    backend->SetKeyDown(LaneKeys[lane], false);
}

int PlayTestContext::Starts(int sound) const {
    int count = 0;
    for (const SoundEvent& event : backend->SoundEvents()) {
        // Counts over the whole record since this context was made.
        count += event.kind == SoundEvent::Kind::Start && event.handle == sound ? 1 : 0;
    }
    return count;
}
