#pragma once
#include "core/Scene.h"

#include <cstdint>

class Context;

// The options screen over the music select: calibration, audio offset, music and effect volume,
// FAST/SLOW, the frame-rate text, the extras, the language and the window style. Changes apply at once; X
// saves them to system.ini and goes back.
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
        ItemCount,
    };

    static constexpr int RepeatAfter = 20; // frames Left or Right is held before it repeats
    static constexpr int RepeatEvery = 3;
    static constexpr int VolumeStep = 5; // %

    explicit SceneOptions(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    int GetCursor() const { return cursor; }

private:
    // -1, 1, or 0 when neither Left nor Right acts this frame (with repeat while held).
    static int Step();
    void Change(int step);
    void DrawItem(int item, int y);

    Context* context;
    std::int32_t sceneId;
    std::int32_t cursor;
    std::int32_t frameCount; // updates since the screen opened, for the fade
};
