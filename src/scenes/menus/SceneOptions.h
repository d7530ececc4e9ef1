#pragma once
#include "core/Scene.h"
#include "scenes/TypedLine.h"

#include <cstdint>
#include <string>

class Context;

// The options screen over the music select: calibration, audio offset, music and effect volume,
// FAST/SLOW, the frame-rate text, the extras, the language, the window style and the score server's
// three (ONLINE, SERVER, PLAYER_NAME; the last two typed after Z). Changes apply at once; X saves them
// to system.ini and goes back. Nine rows show at a time; the list scrolls with the cursor.
class SceneOptions : public Scene {
public:
    enum OptionItem : int {
        ItemCalibration = 0,
        ItemAudioOffset,
        ItemMusicVolume,
        ItemEffectVolume,
        ItemFastSlow,
        ItemFrameRate,
        ItemExtras,
        ItemLanguage,
        ItemWindow,
        ItemOnline,
        ItemServer,
        ItemPlayerName,
        ItemKeyTiming,
        ItemInputTest,
        ItemCount,
    };

    static constexpr int RepeatAfter = 20; // frames Left or Right is held before it repeats
    static constexpr int RepeatEvery = 3;
    static constexpr int VolumeStep = 5; // %
    static constexpr int VisibleRows = 9;

    explicit SceneOptions(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    int GetCursor() const { return cursor; }
    int GetFirstRow() const { return firstRow; }
    bool IsTyping() const { return typing; }

private:
    // -1, 1, or 0 when neither Left nor Right acts this frame (with repeat while held).
    static int Step();
    void Change(int step);
    void StartTyping();
    void UpdateTyping();
    // Takes the typed text into the settings; false when it is not a valid value of its row.
    bool KeepTyped();
    void DrawItem(int item, int y);
    void DrawTextValue(const std::string& value, int y, bool chosen);

    Context* context;
    std::int32_t sceneId;
    std::int32_t cursor;
    std::int32_t frameCount; // updates since the screen opened, for the fade
    std::int32_t firstRow;   // the row at the top of the list
    bool typing;
    bool refused; // the text last offered was not a valid value
    TypedLine line;
    std::string onlineBefore; // ONLINE, SERVER and PLAYER_NAME as the screen opened
};
