#include "scenes/select/SceneSelect.h"

#include "core/Context.h"
#include "core/Pi.h"
#include "core/SafeDelete.h"
#include "core/SceneGameAccesser.h"
#include "data/replay/ReplayDesk.h"
#include "data/scores/LastPlay.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/select/PlaySe.h"
#include "spectrum/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int CentreSlot = 2;
constexpr double WheelRadius = 280.0;
constexpr double WheelCentreX = -220.0;
constexpr double WheelCentreY = 180.0;
constexpr double RestX = 60.0; // every slot at angle 0
constexpr double RestY = 180.0;
constexpr int FadeInLast = 32;
constexpr int WheelInLast = 40;
constexpr int TurnLast = 16;
constexpr int LeavingLast = 32;
constexpr int StartingLast = 46;
constexpr int KeyConfirmFrames = 90; // the "saved" message shows for one more update than this
constexpr int MusicBuffers = 3;
constexpr int PrefetchReach = 5; // songs on each side of the centre: the two shown and three ahead

} // namespace

SceneSelect::SceneSelect(Context* context)
    : context(context), sceneId(SceneIdSelect), frameCount(0), phaseCount(0), phase(FadeIn), slotX(), slotY(),
      musicIndex(0), musicCount(0), thumbScale(0.0), backdropAlpha(0), panelX(0), panelY(0), panelAlpha(0),
      difficulty(0), thumbAlpha(0), headerAlpha(0), bgmHandle(0), idleFrames(0), keysCaptured(0),
      spectrum(new Spectrum(context)), turnTarget(-1) {}

// Runs after the platform has shut down, so these releases find nothing left; they are kept for a
// scene destroyed while the platform still runs.
SceneSelect::~SceneSelect() {
    DeleteSound(spectrum->previewSound);
    DeleteSampleBuffer(spectrum->sampleBuffer);
    SafeDelete<Spectrum>::GetInstance()(spectrum);
}

void SceneSelect::Initialize() {
    frameCount = 0;
    phaseCount = 0;
    phase = FadeIn;
    thumbScale = 1.0;
    backdropAlpha = 0;
    panelX = PanelRestX;
    panelY = PanelRestY;
    panelAlpha = 0;
    thumbAlpha = 128;
    headerAlpha = 0;
    demo.Reset();
    idleFrames = 0;
    speedMenu.Reset();
    keysCaptured = 0;
    const bool rescanned = RescanSongs();
    musicCount = static_cast<std::int32_t>(context->GetData()->songs.size());
    if (!lastPlayResumed) {
        lastPlayResumed = true;
        ResumeLastPlay();
    }
    if (musicIndex >= musicCount) {
        musicIndex = 0;
    }
    if (rescanned || wheel.IsStale(musicCount)) {
        BuildWheel();
    }
    library = LibraryKeys{};
    for (int i = 0; i < SlotCount; ++i) {
        slotX[i] = RestX;
        slotY[i] = RestY;
    }
    context->GetDataLoader()->LoadHighScores();
    turnTarget = -1;
    CloseFinder();
    PrefetchThumbnails();
}

// Songs imported while the game runs join the wheel when the screen is entered; the wheel stays on
// the song it was on.
bool SceneSelect::RescanSongs() {
    Data* data = context->GetData();
    const bool chosen = musicIndex >= 0 && musicIndex < static_cast<int>(data->songs.size());
    const std::string title = chosen ? data->songs[musicIndex].title : "";
    if (!data->RefreshSongList()) {
        return false;
    }
    const auto found = std::find_if(data->songs.begin(), data->songs.end(),
                                    [&title](const SongInfo& song) { return title == song.title; });
    musicIndex = found != data->songs.end() ? static_cast<int>(found - data->songs.begin()) : 0;
    return true;
}

// With EXTRAS the game starts on the song, difficulty and speed of the last play.
void SceneSelect::ResumeLastPlay() {
    const Data* data = context->GetData();
    if (!data->settings.extras) {
        return;
    }
    const LastPlay last = LastPlay::Read(SpeedMenu::Count);
    const auto found = std::find_if(data->songs.begin(), data->songs.end(),
                                    [&last](const SongInfo& song) { return last.title == song.title; });
    if (last.title.empty() || found == data->songs.end()) {
        return;
    }
    musicIndex = static_cast<int>(found - data->songs.begin());
    difficulty = last.difficulty; // the first update of Choosing moves on when it is not offered
    speedMenu.OpenOn(last.speedIndex);
}

void SceneSelect::Finalize() {}

void SceneSelect::Update() {
    Input::GetInstance().Update();
    bool ended = false;
    switch (phase) {
    case FadeIn:
        ended = UpdateFadeIn();
        break;
    case WheelIn:
        ended = UpdateWheelIn();
        break;
    case Choosing:
        ended = UpdateChoosing();
        break;
    case ToPrevious:
        ended = UpdateTurn(-1);
        break;
    case ToNext:
        ended = UpdateTurn(1);
        break;
    case Leaving:
        ended = UpdateLeaving();
        break;
    case Starting:
        ended = UpdateStarting();
        break;
    case SpeedControl:
        ended = UpdateSpeedControl();
        break;
    case KeyConfig:
        ended = UpdateKeyConfig();
        break;
    case PracticeMenu:
        ended = UpdatePracticeMenu();
        break;
    default:
        break;
    }
    PrefetchThumbnails();
    library.Tick();
    if (!ended) {
        frameCount += 1;
    }
}

void SceneSelect::ChangePhase(SelectPhase next) {
    phaseCount = 0;
    phase = next;
}

void SceneSelect::PlaceSlot(int slot, double angle) {
    slotX[slot] = WheelRadius * std::cos(angle) + WheelCentreX;
    slotY[slot] = WheelRadius * std::sin(angle) + WheelCentreY;
}

void SceneSelect::PlaceSlotsAtRest() {
    for (int k = -2; k <= 2; ++k) {
        PlaceSlot(k + CentreSlot, k * PI / 4.0);
    }
}

void SceneSelect::ReleasePreview() {
    DeleteSound(spectrum->previewSound);
    DeleteSampleBuffer(spectrum->sampleBuffer);
    spectrum->previewSound = 0;
    spectrum->sampleBuffer = 0;
}

void SceneSelect::LoadChosenPreview() {
    spectrum->LoadPreview(context->GetData()->songs[musicIndex].title);
}

bool SceneSelect::IsAvailable(int song, int difficultyIndex) {
    return context->GetData()->songs[song].level[difficultyIndex] < UnavailableLevel;
}

bool SceneSelect::UpdateFadeIn() {
    headerAlpha += 8;
    if (phaseCount == FadeInLast) {
        for (int i = 0; i < SlotCount; ++i) {
            slotX[i] = RestX;
            slotY[i] = RestY;
        }
        ChangePhase(WheelIn);
        return true;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateWheelIn() {
    const int c = phaseCount;
    thumbAlpha = std::min(thumbAlpha + 10, 255);
    for (int k = -2; k <= 2; ++k) {
        // Opens from one point to almost the rest angles, then settles over the last frames.
        const double angle = c < 32 ? k * PI * c / 128.0 : k * PI / 4.0 - k * PI / (128.0 * (c - 31));
        PlaceSlot(k + CentreSlot, angle);
    }
    if (c == WheelInLast) {
        ChangePhase(Choosing);
        // Keys typed while the screen came in are not taken as its keys.
        Input::GetInstance().IgnorePressesBefore(NowMilliseconds());
        return true;
    }
    phaseCount += 1;
    return false;
}

// direction 1 turns to the next song (Down), -1 to the previous one (Up).
bool SceneSelect::UpdateTurn(int direction) {
    if (finder.IsOpen()) {
        UpdateFinder();
    }
    const int c = phaseCount;
    const double a = PI / 4.0;
    thumbScale = std::max(thumbScale - 0.03, 1.0);
    panelAlpha = std::max(panelAlpha - 16, 0);
    panelY -= direction;
    thumbAlpha = std::max(thumbAlpha - 16, 128);
    for (int k = -2; k <= 2; ++k) {
        double angle = 0.0;
        if (c < 6) {
            angle = k * a - direction * c * PI / 32.0;
        } else {
            angle = (k - direction) * a + direction * PI / (32.0 * (c - 5));
        }
        PlaceSlot(k + CentreSlot, angle);
    }
    if (c == TurnLast) {
        PlaceSlotsAtRest();
        // The panel comes back from the far side and eases to its rest place.
        panelY = PanelRestY + direction * 17;
        musicIndex = turnTarget >= 0 ? turnTarget : wheel.Step(musicIndex, direction);
        turnTarget = -1;
        ChangePhase(Choosing);
        LoadChosenPreview();
        return true;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateSpeedControl() {
    const Data* data = context->GetData();
    switch (speedMenu.Update(phaseCount == 0, data->seSelect, data->seEnter, data->seCancel)) {
    case SpeedMenu::Choice::Play:
        ChangePhase(Starting);
        idleFrames = 0;
        return true;
    case SpeedMenu::Choice::Back:
        ChangePhase(Choosing);
        idleFrames = 0;
        return true;
    case SpeedMenu::Choice::Practice:
        ChangePhase(SelectPhase::PracticeMenu);
        return true;
    case SpeedMenu::Choice::Stay:
        break;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdatePracticeMenu() {
    const Data* data = context->GetData();
    switch (practiceMenu.Update(*data, data->songs[musicIndex])) {
    case ::PracticeMenu::Choice::Play:
        ChangePhase(Starting);
        idleFrames = 0;
        PlaySe(data->seEnter);
        return true;
    case ::PracticeMenu::Choice::Back:
        ChangePhase(SpeedControl);
        PlaySe(data->seCancel);
        return true;
    case ::PracticeMenu::Choice::Stay:
        break;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateStarting() {
    SetSoundVolume(spectrum->previewSound, context->GetData()->settings.MusicLevel(255 - 6 * phaseCount));
    if (phaseCount < StartingLast) {
        phaseCount += 1;
        return false;
    }
    ReleasePreview();
    // How the scene is found if it is uncovered without Initialize.
    ChangePhase(FadeIn);
    StartPlay();
    return true;
}

void SceneSelect::StartPlay() {
    Data* data = context->GetData();
    std::string problem;
    if (demo.On() != 1 && !data->playHistory.Record(data->songs[musicIndex].title, problem)) {
        // Only the recently played order misses it; the play goes on.
        std::fprintf(stderr, "play history not saved: %s\n", problem.c_str());
    }
    const ReplayDesk* desk = context->GetReplayDesk();
    if (demo.On() != 1 && (desk == nullptr || desk->Watched() == nullptr)) {
        RememberPlay();
    }
    int song = musicIndex;
    int chosenDifficulty = difficulty;
    double speedFactor = SpeedMenu::Factor(speedMenu.Index());
    Practice chosen = practiceMenu.Chosen();
    if (desk != nullptr && desk->Watched() != nullptr) {
        speedFactor = desk->Watched()->header.speed;
        chosen = desk->Watched()->header.practice;
    }
    if (demo.On() == 1) {
        demo.Pick(data->songs, musicCount);
        song = demo.Song();
        chosenDifficulty = demo.Difficulty();
        speedFactor = 1.0;
        chosen = Practice{};
    }
    context->GetDataLoader()->LoadChart(song, chosenDifficulty, speedFactor);
    data->ApplyPractice(song, chosen);
    LoadPlayMusic(song);
    context->GetSceneGameAccesser()->SetLeadIn(context->GetChartLeadIn(1.0));
    context->PushScene(SceneIdGame);
    context->PushScene(SceneIdLoading);
}

// Kept whatever EXTRAS says, so that turning it on starts where the player left.
void SceneSelect::RememberPlay() {
    const Data* data = context->GetData();
    if (data->settings.extras) {
        speedMenu.OpenOn(speedMenu.Index());
    }
    const LastPlay last{data->songs[musicIndex].title, difficulty, speedMenu.Index()};
    std::string problem;
    if (!last.Write(problem)) {
        std::fprintf(stderr, "last play not saved: %s\n", problem.c_str());
    }
}

// Practice music at another rate or of a section is stretched in the background while the loading
// screen shows; the loading screen waits for it and turns background loading off.
void SceneSelect::LoadPlayMusic(int song) {
    Data* data = context->GetData();
    if (bgmHandle != 0) {
        DeleteSound(bgmHandle);
    }
    const std::string path = SongMusicPath(data->songs[song].title);
    const Practice& chosen = data->practice;
    if (chosen.ratePercent != Practice::NormalRate || chosen.HasSection()) {
        SetAsyncLoading(1);
        const PracticePlan& plan = data->practicePlan;
        bgmHandle = LoadSoundStretched(path.c_str(), MusicBuffers, chosen.Rate(), plan.musicFromMs,
                                       plan.musicLengthMs);
    } else {
        bgmHandle = LoadSound(path.c_str(), MusicBuffers, 0);
    }
    SetSoundVolume(bgmHandle, data->settings.MusicLevel(255));
}

double SceneSelect::SpeedFactor(int index) {
    return SpeedMenu::Factor(index);
}

bool SceneSelect::UpdateLeaving() {
    SetSoundVolume(spectrum->previewSound, context->GetData()->settings.MusicLevel(255 - 8 * phaseCount));
    if (phaseCount == LeavingLast) {
        phaseCount = 0;
        ReleasePreview();
        context->PopScene();
        return true;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateKeyConfig() {
    if (phaseCount == 0) {
        keysCaptured = 0;
    }
    Input& input = Input::GetInstance();
    if (keysCaptured < LaneCount && input.CaptureLaneKey(keysCaptured) == 1) {
        keysCaptured += 1;
        if (keysCaptured == LaneCount) {
            phaseCount = 0;
            // Saved before the confirmation shows, so it can say whether the save worked.
            keyConfigSaved = input.SaveKeyConfig();
        }
    }
    if (keysCaptured == LaneCount && phaseCount > KeyConfirmFrames) {
        ChangePhase(Choosing);
        idleFrames = 0;
        return true;
    }
    phaseCount += 1;
    return false;
}

// Thumbnails are decoded a few songs ahead of the wheel, and around the song a jump ends on.
void SceneSelect::PrefetchThumbnails() {
    if (musicCount == 0) {
        return;
    }
    const std::vector<SongInfo>& songs = context->GetData()->songs;
    for (const int centre : {musicIndex, turnTarget}) {
        if (centre < 0) {
            continue;
        }
        for (int k = -PrefetchReach; k <= PrefetchReach; ++k) {
            PrefetchImage(songs[wheel.Step(centre, k)].thumbnail);
        }
    }
}

void SceneSelect::BuildWheel() {
    musicIndex = wheel.Rebuild(*context->GetData(), musicCount, difficulty, musicIndex);
}
