#pragma once
#include "core/Scene.h"

#include <cstdint>

class Context;

// The pause menu over a frozen play: resume, restart the song, or go back to the music select.
class ScenePause : public Scene {
public:
    explicit ScenePause(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

private:
    friend class ScenePauseProbe; // read-only view for the scene tests

    enum PauseAction : int { ActionNone = 0, ActionRestart = 1, ActionReturn = 2 };

    // True when the menu popped this scene, which ends the update.
    bool UpdateMenu();

    Context* context;
    std::int32_t sceneId;
    std::int32_t cursor;      // selected item 0..2
    std::int32_t framesShown; // updates since Initialize that did not leave the scene
    std::int32_t action;
    std::int32_t timer;     // while an action is pending: the fade position
    std::int32_t fadeAlpha; // black cover, +8 per update while an action is pending
};
