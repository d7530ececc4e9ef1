/*
 * Lets the player pick a song and difficulty on a turning wheel, then loads the chart and music
 * and starts the play. Update runs one handler per phase; a handler counts phaseCount up, moves on
 * through ChangePhase, and returns true when it has changed phase or scene. Choosing is the hub:
 * turns, the speed menu, key setup and leaving start from it. The wheel decides which song follows
 * which, while musicIndex is an index into the catalogue, so a new order moves no song's number. A
 * long idle spell in Choosing starts a demo play by the same route as a chosen song.
 */
#include "scenes/SceneSelect.h"

#include "core/Context.h"
#include "core/Pi.h"
#include "core/SafeDelete.h"
#include "core/SceneGameAccesser.h"
#include "data/replay/ChartIdentity.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "online/OnlineService.h"
#include "platform/net/Encoding.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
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
// Angle 0 on the wheel is this same point: 280 - 220 = 60 across and 180 down.
constexpr double RestX = 60.0; // every slot at angle 0
constexpr double RestY = 180.0;
constexpr int PanelRestX = 280;
constexpr int PanelRestY = 70;
constexpr int FadeInLast = 32;
constexpr int WheelInLast = 40;
constexpr int TurnLast = 16;
constexpr int LeavingLast = 32;
constexpr int StartingLast = 46;
constexpr int KeyConfirmFrames = 90; // the "saved" message shows for one more update than this
constexpr int DefaultSpeedIndex = 1;
constexpr double SpeedFactors[SceneSelect::SpeedCount] = {0.75, 1.0, 1.5, 2.0};
constexpr int MusicBuffers = 3;
constexpr int PrefetchReach = 5; // songs on each side of the centre: the two shown and three ahead

void PlaySe(int sound) {
    StartSound(sound, PlayBackground, 1);
}

bool Held(int bit) {
    return Input::GetInstance().GetPadHeld(bit) > 0;
}

} // namespace

// The scene owns the Spectrum it creates here and deletes it in the destructor.
SceneSelect::SceneSelect(Context* context)
    : context(context), sceneId(SceneIdSelect), frameCount(0), phaseCount(0), phase(FadeIn), slotX(), slotY(),
      musicIndex(0), musicCount(0), thumbScale(0.0), backdropAlpha(0), panelX(0), panelY(0), panelAlpha(0),
      difficulty(0), thumbAlpha(0), headerAlpha(0), bgmHandle(0), demoPlay(0), idleFrames(0),
      demoMusicIndex(0), demoDifficulty(0), speedIndex(DefaultSpeedIndex), keysCaptured(0),
      spectrum(new Spectrum(context)), turnTarget(-1) {}

// Runs after the platform has shut down, so these releases find nothing left; they are kept for a
// scene destroyed while the platform still runs.
SceneSelect::~SceneSelect() {
    // The two handles are stored in the Spectrum, so they are released before it is deleted.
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
    demoPlay = 0;
    idleFrames = 0;
    demoMusicIndex = 0;
    demoDifficulty = 0;
    speedIndex = DefaultSpeedIndex;
    keysCaptured = 0;
    musicCount = static_cast<std::int32_t>(context->GetData()->songs.size());
    // musicIndex and difficulty are kept from the last visit, so the player finds the same song.
    // The index goes back to 0 only when the list has become too short for it.
    if (musicIndex >= musicCount) {
        musicIndex = 0;
    }
    // An unchanged song count keeps the wheel as it stands; the keys that change its order or
    // filter rebuild it themselves.
    if (wheelBuiltFor != musicCount) {
        BuildWheel();
    }
    noticeFrames = 0;
    for (int i = 0; i < SlotCount; ++i) {
        slotX[i] = RestX;
        slotY[i] = RestY;
    }
    context->GetDataLoader()->LoadHighScores();
    turnTarget = -1;
    CloseFinder();
    // Comes after musicIndex has been checked and turnTarget cleared, since both are used to index
    // the songs.
    PrefetchThumbnails();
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
    // These two steps run even when the handler has just left the scene, so they may rely only on
    // members and the song data.
    PrefetchThumbnails();
    noticeFrames = std::max(noticeFrames - 1, 0);
    // The update in which a phase ends is not counted in frameCount.
    if (!ended) {
        frameCount += 1;
    }
}

int SceneSelect::GetSceneId() {
    return sceneId;
}

std::int32_t SceneSelect::GetBgmHandle() {
    return bgmHandle;
}
std::int32_t SceneSelect::GetMusicIndex() {
    return musicIndex;
}
std::int32_t SceneSelect::GetDifficulty() {
    return difficulty;
}
std::int32_t SceneSelect::IsDemoPlay() {
    return demoPlay;
}
// The demo's song is kept apart from musicIndex, so a demo play leaves the player's own choice
// alone.
std::int32_t SceneSelect::GetDemoMusicIndex() {
    return demoMusicIndex;
}
std::int32_t SceneSelect::GetDemoDifficulty() {
    return demoDifficulty;
}
std::int32_t SceneSelect::GetSpeedIndex() {
    return speedIndex;
}

// Callers return straight after this or leave phaseCount alone, so the next handler starts at 0.
// Choosing, SpeedControl and KeyConfig do their entry work on that 0.
void SceneSelect::ChangePhase(SelectPhase next) {
    phaseCount = 0;
    phase = next;
}

// The angle is in radians and y grows downwards, so a positive angle lies below the centre. PI / 4
// gives about x = -22, y = 378.
void SceneSelect::PlaceSlot(int slot, double angle) {
    slotX[slot] = WheelRadius * std::cos(angle) + WheelCentreX;
    slotY[slot] = WheelRadius * std::sin(angle) + WheelCentreY;
}

// The slots rest 45 degrees apart: slot 0 at (-220, -100), slot 2 at (60, 180) and slot 4 at
// (-220, 460).
void SceneSelect::PlaceSlotsAtRest() {
    for (int k = -2; k <= 2; ++k) {
        PlaceSlot(k + CentreSlot, k * PI / 4.0);
    }
}

void SceneSelect::ReleasePreview() {
    DeleteSound(spectrum->previewSound);
    DeleteSampleBuffer(spectrum->sampleBuffer);
    // The zeros matter: UpdateChoosing loads a preview whenever sampleBuffer is 0, and a second
    // release must not meet the old handles.
    spectrum->previewSound = 0;
    spectrum->sampleBuffer = 0;
}

// Needs at least one song, as musicIndex is used unchecked.
void SceneSelect::LoadChosenPreview() {
    spectrum->LoadPreview(context->GetData()->songs[musicIndex].title);
}

// A level at or above UnavailableLevel marks a difficulty the song does not have.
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
        return true;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateChoosing() {
    const int c = phaseCount;
    const bool hasSongs = musicCount > 0;
    // An empty buffer means the preview was released, for instance for the options screen, or has
    // not been loaded yet.
    if (hasSongs && spectrum->sampleBuffer == 0) {
        LoadChosenPreview();
    }
    thumbScale = std::min(thumbScale + 0.03, 1.2);
    if (c > 40) {
        backdropAlpha = std::min(backdropAlpha + 2, 64);
    }
    panelAlpha = std::min(panelAlpha + 16, 255);
    panelX = PanelRestX;
    if (panelY > PanelRestY) {
        panelY -= 1;
    } else if (panelY < PanelRestY) {
        panelY += 1;
    }
    // Runs once per entry, since the song may have changed during a turn. With the difficulty at 2
    // and only 0 available, the search goes up and wraps round to 0.
    if (hasSongs && c == 0) {
        // Bounded, so a song without any difficulty cannot hang the search.
        for (int tries = 0; tries < DifficultyCount && !IsAvailable(musicIndex, difficulty); ++tries) {
            difficulty = (difficulty + 1) % DifficultyCount;
        }
    }
    thumbAlpha = std::min(thumbAlpha + 16, 255);
    const Data* data = context->GetData();

    if (hasSongs) {
        spectrum->Analyse();
        // Held rather than Pressed, so the wheel keeps turning while the key stays down. It is
        // tested before the finder, so the arrows also work while a search is open.
        if (Held(PadDown) || Held(PadUp)) {
            backdropAlpha = 0;
            PlaySe(data->seSelect);
            ChangePhase(Held(PadDown) ? ToNext : ToPrevious);
            idleFrames = 0;
            return true;
        }
        // An open finder takes the rest of the input, so typed letters do not set off the letter
        // keys below, and Escape closes the search without opening key setup.
        if (finder.IsOpen()) {
            if (UpdateFinder()) {
                return true;
            }
            phaseCount += 1;
            return false;
        }
        if (KeyPressed(KeySlash)) {
            OpenFinder();
        }
        if (KeyPressed(KeyPageDown) || KeyPressed(KeyPageUp)) {
            const int direction = KeyPressed(KeyPageDown) ? 1 : -1;
            // In pack order the page keys go to the next or previous pack; in the other orders
            // they go by the title's initial.
            const int target = data->settings.songSort == SongSort::Pack
                                   ? SongFinder::NextPack(data->packs, wheel, musicIndex, direction)
                                   : SongFinder::NextInitial(data->songs, wheel, musicIndex, direction);
            if (StartJump(target, direction)) {
                return true;
            }
        }
        UpdateLibraryKeys();
        if (Pressed(PadLeft)) {
            const int old = difficulty;
            difficulty = std::max(old - 1, 0);
            PlaySe(data->seSelect);
            // Skips difficulties the song lacks. From 2 with 1 and 0 missing, the value runs 1, 0,
            // -1 and returns to 2. The bound is tested before the next lookup, so -1 is not used
            // as an index.
            while (!IsAvailable(musicIndex, difficulty)) {
                difficulty -= 1;
                if (difficulty < 0) {
                    difficulty = old;
                    break;
                }
            }
            idleFrames = 0;
        }
        if (Pressed(PadRight)) {
            const int old = difficulty;
            difficulty = std::min(old + 1, DifficultyCount - 1);
            PlaySe(data->seSelect);
            // The same search upwards, going back to the old difficulty when nothing higher is
            // available.
            while (!IsAvailable(musicIndex, difficulty)) {
                difficulty += 1;
                if (difficulty > DifficultyCount - 1) {
                    difficulty = old;
                    break;
                }
            }
            idleFrames = 0;
        }
        const SongSort sort = data->settings.songSort;
        if ((Pressed(PadLeft) || Pressed(PadRight)) && (sort == SongSort::Level || sort == SongSort::Clear)) {
            BuildWheel(); // these orders are those of the chosen difficulty
        }
        if (Pressed(PadButton1)) {
            ChangePhase(SpeedControl);
            idleFrames = 0;
            PlaySe(data->seEnter);
            return true;
        }
        // Also guards AskForBoard below, which uses the online service without testing it.
        if (context->GetOnline() == nullptr) {
            showingBoard = false; // the options turned ONLINE off
        } else if (KeyPressed(KeyL)) {
            idleFrames = 0;
            showingBoard = !showingBoard;
            PlaySe(data->seSelect);
        }
        if (showingBoard) {
            AskForBoard();
        }
        if (KeyPressed(KeyR)) {
            idleFrames = 0;
            // A replay goes straight to Starting, past the speed menu, because its speed and
            // practice settings come from its own header.
            if (WatchBestReplay()) {
                PlaySe(data->seEnter);
                ChangePhase(Starting);
                return true;
            }
            PlaySe(data->seCancel);
        }
    }
    // From here on the keys work without songs too, so an empty list can still be left.
    if (Pressed(PadButton2)) {
        ChangePhase(Leaving);
        idleFrames = 0;
        PlaySe(data->seCancel);
        return true;
    }
    if (Pressed(PadButton9)) {
        ChangePhase(KeyConfig);
        idleFrames = 0;
        return true;
    }
    if (KeyPressed(KeyTab) || KeyPressed(KeyC)) {
        // Both screens want the preview silent; Choosing loads it again once they are left.
        ReleasePreview();
        idleFrames = 0;
        PlaySe(data->seEnter);
        context->PushScene(KeyPressed(KeyTab) ? SceneIdOptions : SceneIdCalibration);
        return true;
    }
    if (hasSongs) {
        // Needs songs, because the demo draws a random one. Keys handled above set the count back
        // to 0.
        idleFrames += 1;
        if (idleFrames > IdleLimit) {
            demoPlay = 1;
            idleFrames = 0;
            ChangePhase(Starting);
            return true;
        }
    }
    phaseCount += 1;
    return false;
}

// direction 1 turns to the next song (Down), -1 to the previous one (Up).
bool SceneSelect::UpdateTurn(int direction) {
    if (finder.IsOpen()) {
        // The result can be ignored: outside Choosing the finder stores its target in turnTarget
        // and returns false.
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
        // Moves PI / 32 an update up to count 5, then closes in on the neighbour's place. The
        // distance covered is 5/32 PI at count 5, 7/32 at 6 and 7.5/32 at 7, towards the full
        // 8/32.
        if (c < 6) {
            angle = k * a - direction * c * PI / 32.0;
        } else {
            angle = (k - direction) * a + direction * PI / (32.0 * (c - 5));
        }
        PlaceSlot(k + CentreSlot, angle);
    }
    if (c == TurnLast) {
        // Slot k has reached the place of slot k - direction. Putting the slots back at rest while
        // musicIndex moves on by one song leaves the same arrangement on the wheel.
        PlaceSlotsAtRest();
        // The panel comes back from the far side and eases to its rest place.
        panelY = PanelRestY + direction * 17;
        // A jump ends on its target however far away it is; a plain turn goes one place along the
        // wheel. The index must change before the preview is loaded.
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
    if (phaseCount == 0) {
        // Reset on entry, so a speed chosen for an earlier play does not carry over.
        speedIndex = DefaultSpeedIndex;
    }
    const Data* data = context->GetData();
    if (Pressed(PadRight)) {
        speedIndex = std::min(speedIndex + 1, SpeedCount - 1);
        PlaySe(data->seSelect);
    }
    if (Pressed(PadLeft)) {
        speedIndex = std::max(speedIndex - 1, 0);
        PlaySe(data->seSelect);
    }
    if (Pressed(PadButton1)) {
        ChangePhase(Starting);
        idleFrames = 0;
        PlaySe(data->seEnter);
        return true;
    }
    if (Pressed(PadButton2)) {
        ChangePhase(Choosing);
        idleFrames = 0;
        PlaySe(data->seCancel);
        return true;
    }
    if (KeyPressed(KeyP)) {
        ChangePhase(PracticeMenu);
        PlaySe(data->seEnter);
        return true;
    }
    phaseCount += 1;
    return false;
}

bool SceneSelect::UpdateStarting() {
    // The level asked for drops by 6 an update: it is 3 at count 42 and below zero from 43, so the
    // preview has faded before its release at 46.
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
    // A demo play does not count as played.
    if (demoPlay != 1 && !data->playHistory.Record(data->songs[musicIndex].title, problem)) {
        // Only the recently played order misses it; the play goes on.
        std::fprintf(stderr, "play history not saved: %s\n", problem.c_str());
    }
    int song = musicIndex;
    int chosenDifficulty = difficulty;
    double speedFactor = SpeedFactors[speedIndex];
    Practice chosen = practice;
    const ReplayDesk* desk = context->GetReplayDesk();
    // A watched replay brings its own speed and practice settings, in place of those chosen in the
    // menus.
    if (desk != nullptr && desk->Watched() != nullptr) {
        speedFactor = desk->Watched()->header.speed;
        chosen = desk->Watched()->header.practice;
    }
    if (demoPlay == 1) {
        // The demo comes last, so it overrides all the choices above: a random song at its highest
        // available difficulty, normal speed and no practice. The search stops at difficulty 0
        // even if that is unavailable.
        demoMusicIndex = RandomUpTo(musicCount - 1);
        demoDifficulty = DifficultyCount - 1;
        while (demoDifficulty > 0 && !IsAvailable(demoMusicIndex, demoDifficulty)) {
            demoDifficulty -= 1;
        }
        song = demoMusicIndex;
        chosenDifficulty = demoDifficulty;
        speedFactor = 1.0;
        chosen = Practice{};
    }
    context->GetDataLoader()->LoadChart(song, chosenDifficulty, speedFactor);
    data->ApplyPractice(song, chosen);
    // LoadPlayMusic reads the practice settings and plan from the data, so it follows
    // ApplyPractice.
    LoadPlayMusic(song);
    context->GetSceneGameAccesser()->SetLeadIn(context->GetChartLeadIn(1.0));
    context->PushScene(SceneIdGame);
    // Pushed last so that it lies over the play scene and runs first.
    context->PushScene(SceneIdLoading);
}

// Practice music at another rate or of a section is stretched in the background while the loading
// screen shows; the loading screen waits for it and turns background loading off.
void SceneSelect::LoadPlayMusic(int song) {
    Data* data = context->GetData();
    // The previous play's music is kept until the next one is loaded; 0 means none has been loaded
    // yet.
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
    // Set after either kind of load, as the level belongs to the new handle.
    SetSoundVolume(bgmHandle, data->settings.MusicLevel(255));
}

// The chosen chart's board, fetched by the online worker; its digest is worked out here, once per
// chart chosen, as only the game's thread reads the game's files.
void SceneSelect::AskForBoard() {
    // The digest is worked out again only when the song or difficulty differs from the last one
    // asked for; this runs on every update while the board shows.
    if (boardSong != musicIndex || boardDifficulty != difficulty) {
        boardSong = musicIndex;
        boardDifficulty = difficulty;
        const auto identity = ChartIdentity(context->GetData()->songs[musicIndex], difficulty);
        boardHash = identity ? ToHex(identity->data(), identity->size()) : "";
    }
    // A chart without an identity leaves the hash empty, and no board is asked for.
    if (!boardHash.empty()) {
        context->GetOnline()->WantBoard({boardHash, boardDifficulty});
    }
}

// Returns true once the chosen chart's best replay has been handed to the desk. A missing file is
// normal and fails without a message; a file that cannot be read or belongs to another chart is
// explained in a message box.
bool SceneSelect::WatchBestReplay() {
    ReplayDesk* desk = context->GetReplayDesk();
    const Data* data = context->GetData();
    if (desk == nullptr || !IsAvailable(musicIndex, difficulty)) {
        return false;
    }
    const SongInfo& song = data->songs[musicIndex];
    const std::string path = BestReplayPath(song.title, difficulty);
    Replay replay;
    std::string problem;
    const ReplayStatus status = ReadReplayFile(path, replay, problem);
    if (status == ReplayStatus::Missing) {
        return false; // no best replay yet
    }
    // The chart is compared by content first, so an edited chart is reported as changed even when
    // title and difficulty still match.
    if (status == ReplayStatus::Read && replay.header.chart != ChartIdentity(song, difficulty)) {
        problem = "the chart has changed since the replay was recorded";
    } else if (status == ReplayStatus::Read &&
               !(replay.header.title == song.title && replay.header.difficulty == difficulty)) {
        problem = "the replay is of another chart";
    } else if (status == ReplayStatus::Read) {
        desk->Watch(replay);
        return true;
    }
    ShowMessageBox(
        (std::string(data->settings.Text(TextId::ReplayUnplayable)) + path + ": " + problem).c_str(),
        "caution");
    return false;
}

double SceneSelect::SpeedFactor(int index) {
    // An index outside the table gives the nearest end: -1 gives 0.75 and 9 gives 2.0.
    return SpeedFactors[std::clamp(index, 0, SpeedCount - 1)];
}

bool SceneSelect::UpdateLeaving() {
    // The level asked for is 7 at count 31 and -1 at 32, the update in which the preview is
    // released and the scene popped.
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
    // A count of 0 means the phase has just been entered, so capture starts again from the first
    // lane.
    if (phaseCount == 0) {
        keysCaptured = 0;
    }
    Input& input = Input::GetInstance();
    if (keysCaptured < LaneCount && input.CaptureLaneKey(keysCaptured) == 1) {
        keysCaptured += 1;
        if (keysCaptured == LaneCount) {
            // Restarts the count for the confirmation. The increment at the end of this same
            // update makes it 1, so the next update does not take it for a new entry and start the
            // capture over.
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

// Typed text jumps to the first title containing it, Enter keeps the song, Escape goes back to where
// the wheel was. While a turn runs, a new target only changes where it ends.
bool SceneSelect::UpdateFinder() {
    idleFrames = 0;
    const std::vector<SongInfo>& songs = context->GetData()->songs;
    int target = -1;
    const bool typed = finder.Type(TakeTypedText());
    // Typing and erasing are evaluated separately, so both take effect when they fall in the same
    // update.
    const bool erased = KeyPressed(KeyBackspace) && finder.Erase();
    if (typed || erased) {
        target = finder.Find(songs, context->GetData()->packs, wheel);
    }
    if (Pressed(PadButton9)) {
        // Escape replaces a target found in this same update. The origin is read before the finder
        // is closed.
        target = finder.Origin();
        CloseFinder();
    } else if (KeyPressed(KeyReturn)) {
        CloseFinder();
    }
    // No match, or nothing typed, leaves the wheel where it is.
    if (target < 0) {
        return false;
    }
    if (phase != Choosing) {
        turnTarget = target;
        return false;
    }
    return JumpTo(target);
}

// Turns down the wheel to a song further down it, else up.
bool SceneSelect::JumpTo(int target) {
    return StartJump(target, wheel.PositionOf(target) > wheel.PositionOf(musicIndex) ? 1 : -1);
}

// A jump runs the wheel's turn of one step, which then ends on `target`.
bool SceneSelect::StartJump(int target, int direction) {
    // Already there: no turn, and the caller carries on with its update.
    if (target == musicIndex) {
        return false;
    }
    // Set before the turn starts, because the last step of UpdateTurn takes its song from here and
    // then clears it.
    turnTarget = target;
    backdropAlpha = 0;
    PlaySe(context->GetData()->seSelect);
    ChangePhase(direction > 0 ? ToNext : ToPrevious);
    idleFrames = 0;
    return true;
}

void SceneSelect::OpenFinder() {
    finder.Open(musicIndex);
    // Text input stays on until CloseFinder, so closing must go through that method.
    SetTextInput(1);
    idleFrames = 0;
}

void SceneSelect::CloseFinder() {
    // Does nothing when no search is open, which lets Initialize call it each time.
    if (finder.IsOpen()) {
        finder.Close();
        SetTextInput(0);
    }
}

// Thumbnails are decoded a few songs ahead of the wheel, and around the song a jump ends on.
void SceneSelect::PrefetchThumbnails() {
    if (musicCount == 0) {
        return;
    }
    const std::vector<SongInfo>& songs = context->GetData()->songs;
    // turnTarget is -1 unless a jump is running, and is then skipped. Otherwise 11 songs round
    // each centre are asked for, 5 on either side.
    for (const int centre : {musicIndex, turnTarget}) {
        if (centre < 0) {
            continue;
        }
        for (int k = -PrefetchReach; k <= PrefetchReach; ++k) {
            PrefetchImage(songs[wheel.Step(centre, k)].thumbnail);
        }
    }
}

// S cycles the wheel's order, M marks the chosen song as a favourite, V shows only favourites.
void SceneSelect::UpdateLibraryKeys() {
    Data* data = context->GetData();
    if (KeyPressed(KeySort)) {
        data->settings.songSort = NextSongSort(data->settings.songSort);
        SaveSongSort(data->settings.songSort);
        BuildWheel();
        PlaySe(data->seSelect);
        // The sort texts must follow SortScan in the order of the SongSort values, since the
        // sort's number is added to it.
        ShowNotice(static_cast<TextId>(static_cast<int>(TextId::SortScan) +
                                       static_cast<int>(data->settings.songSort)));
        idleFrames = 0;
    }
    if (KeyPressed(KeyFavourite)) {
        ToggleFavourite();
        idleFrames = 0;
    }
    if (KeyPressed(KeyFavouritesOnly)) {
        ToggleFavouritesOnly();
        idleFrames = 0;
    }
}

void SceneSelect::ToggleFavourite() {
    Data* data = context->GetData();
    std::string problem;
    // A false result is shown as a failed save, and the wheel and its filter are left alone.
    if (!data->favourites.Toggle(data->songs[musicIndex].title, problem)) {
        std::fprintf(stderr, "favourites not saved: %s\n", problem.c_str());
        PlaySe(data->seCancel);
        ShowNotice(TextId::FavouritesNotSaved);
        return;
    }
    // Asked after the toggle, so it tells which way the mark went.
    const bool marked = data->favourites.Contains(data->songs[musicIndex].title);
    PlaySe(marked ? data->seEnter : data->seCancel);
    ShowNotice(marked ? TextId::FavouriteMarked : TextId::FavouriteUnmarked);
    if (favouritesOnly) {
        // The unmarked song stays on the wheel until it is built again, so nothing jumps under the
        // player; unmarking the last one takes the filter away.
        favouritesOnly = !data->favourites.Empty();
        if (!favouritesOnly) {
            BuildWheel();
        }
    }
}

void SceneSelect::ToggleFavouritesOnly() {
    const Data* data = context->GetData();
    // Turning the filter on needs at least one favourite; turning it off is not refused.
    if (!favouritesOnly && data->favourites.Empty()) {
        PlaySe(data->seCancel);
        ShowNotice(TextId::NoFavourites);
        return;
    }
    favouritesOnly = !favouritesOnly;
    BuildWheel();
    PlaySe(data->seSelect);
    // Read after BuildWheel, which may have switched the filter off again; the notice then says
    // that all songs are shown.
    ShowNotice(favouritesOnly ? TextId::FavouritesOnly : TextId::AllSongs);
}

// The chosen song stays in the centre whatever the order; when the filter hides it, the wheel
// stands on the next song it shows.
void SceneSelect::BuildWheel() {
    const Data* data = context->GetData();
    // Remembered for Initialize, which rebuilds the wheel when the song count differs.
    wheelBuiltFor = musicCount;
    // An empty filter would leave no song on the wheel, so it is dropped before building.
    if (favouritesOnly && data->favourites.Empty()) {
        favouritesOnly = false;
    }
    wheel.Build({data->songs, data->packs, data->playHistory}, data->settings.songSort, difficulty,
                favouritesOnly ? &data->favourites : nullptr);
    if (favouritesOnly && wheel.Count() == 0) {
        // Every favourite names a song that is not in the catalogue.
        favouritesOnly = false;
        wheel.Build({data->songs, data->packs, data->playHistory}, data->settings.songSort, difficulty,
                    nullptr);
    }
    if (musicCount > 0) {
        // Other code uses musicIndex as the place on the wheel, so it must name a song the wheel
        // shows.
        musicIndex = wheel.ShownNear(musicIndex);
    }
}

void SceneSelect::ShowNotice(TextId text) {
    notice = text;
    // A newer notice replaces the one showing and starts its time again; Update counts it down to
    // 0.
    noticeFrames = NoticeFrames;
}
