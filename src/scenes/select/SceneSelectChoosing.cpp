// The Choosing phase of the music select screen: the keys of the wheel, each feature's keys handed to
// its class, and the finder's jumps.
#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/select/BestReplay.h"
#include "scenes/select/PlaySe.h"
#include "scenes/select/SceneSelect.h"
#include "spectrum/Spectrum.h"

#include <algorithm>

namespace {

bool Held(int bit) {
    return Input::GetInstance().GetPadHeld(bit) > 0;
}

} // namespace

bool SceneSelect::UpdateChoosing() {
    const bool hasSongs = musicCount > 0;
    EaseChoosing();
    if (hasSongs) {
        spectrum->Analyse();
        if (StartHeldTurn()) {
            return true;
        }
        if (finder.IsOpen()) {
            // The finder takes the keys; the rest of the screen waits until it is closed.
            if (UpdateFinder()) {
                return true;
            }
            phaseCount += 1;
            return false;
        }
        if (UpdateSongKeys()) {
            return true;
        }
    }
    if (UpdateScreenKeys()) {
        return true;
    }
    if (hasSongs && demo.Due(idleFrames)) {
        ChangePhase(Starting);
        return true;
    }
    phaseCount += 1;
    return false;
}

// The wheel, panel and backdrop settle in while the player chooses.
void SceneSelect::EaseChoosing() {
    const int c = phaseCount;
    const bool hasSongs = musicCount > 0;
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
    if (hasSongs && c == 0) {
        // Bounded, so a song without any difficulty cannot hang the search.
        for (int tries = 0; tries < DifficultyCount && !IsAvailable(musicIndex, difficulty); ++tries) {
            difficulty = (difficulty + 1) % DifficultyCount;
        }
    }
    thumbAlpha = std::min(thumbAlpha + 16, 255);
}

// Up and Down turn the wheel for as long as they are held, even while the finder is open.
bool SceneSelect::StartHeldTurn() {
    if (!Held(PadDown) && !Held(PadUp)) {
        return false;
    }
    backdropAlpha = 0;
    PlaySe(context->GetData()->seSelect);
    ChangePhase(Held(PadDown) ? ToNext : ToPrevious);
    idleFrames = 0;
    return true;
}

// The keys that act on the chosen song.
bool SceneSelect::UpdateSongKeys() {
    Data* data = context->GetData();
    if (KeyPressed(KeySlash)) {
        // What went down with it was meant for the finder, not for the screen.
        OpenFinder();
        return true;
    }
    if (const auto jump = LibraryKeys::PageJump(*data, wheel, musicIndex)) {
        if (StartJump(jump->target, jump->direction)) {
            return true;
        }
    }
    if (library.Update(*data, wheel, musicCount, difficulty, musicIndex)) {
        idleFrames = 0;
    }
    ChangeDifficulty();
    if (Pressed(PadButton1)) {
        ChangePhase(SpeedControl);
        idleFrames = 0;
        PlaySe(data->seEnter);
        return true;
    }
    if (board.Update(*context, musicIndex, difficulty)) {
        idleFrames = 0;
    }
    if (KeyPressed(KeyR)) {
        idleFrames = 0;
        if (BestReplay::Watch(*context, musicIndex, difficulty)) {
            PlaySe(data->seEnter);
            ChangePhase(Starting);
            return true;
        }
        PlaySe(data->seCancel);
    }
    return false;
}

// Left and Right step to the nearest difficulty the song offers.
void SceneSelect::ChangeDifficulty() {
    const Data* data = context->GetData();
    if (Pressed(PadLeft)) {
        const int old = difficulty;
        difficulty = std::max(old - 1, 0);
        PlaySe(data->seSelect);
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
}

// The keys that leave for another screen or phase, with or without songs.
bool SceneSelect::UpdateScreenKeys() {
    const Data* data = context->GetData();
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
    return false;
}

// Typed text jumps to the first title containing it, Enter keeps the song, Escape goes back to where
// the wheel was. While a turn runs, a new target only changes where it ends.
bool SceneSelect::UpdateFinder() {
    idleFrames = 0;
    const std::vector<SongInfo>& songs = context->GetData()->songs;
    int target = -1;
    const bool typed = finder.Type(TakeTypedText());
    const bool erased = KeyPressed(KeyBackspace) && finder.Erase();
    if (typed || erased) {
        target = finder.Find(songs, context->GetData()->packs, wheel);
    }
    if (Pressed(PadButton9)) {
        target = finder.Origin();
        CloseFinder();
    } else if (KeyPressed(KeyReturn)) {
        CloseFinder();
    }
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
    if (target == musicIndex) {
        return false;
    }
    turnTarget = target;
    backdropAlpha = 0;
    PlaySe(context->GetData()->seSelect);
    ChangePhase(direction > 0 ? ToNext : ToPrevious);
    idleFrames = 0;
    return true;
}

void SceneSelect::OpenFinder() {
    finder.Open(musicIndex);
    SetTextInput(1);
    idleFrames = 0;
}

void SceneSelect::CloseFinder() {
    if (finder.IsOpen()) {
        finder.Close();
        SetTextInput(0);
    }
}
