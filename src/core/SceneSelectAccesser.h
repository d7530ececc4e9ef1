#pragma once
#include <cstdint>

// The music select scene's choices, read by the play and result scenes.
class SceneSelectAccesser {
public:
    virtual std::int32_t GetBgmHandle() = 0;
    virtual std::int32_t GetMusicIndex() = 0;
    virtual std::int32_t GetDifficulty() = 0;
    virtual std::int32_t IsDemoPlay() = 0;
    virtual std::int32_t GetDemoMusicIndex() = 0;
    virtual std::int32_t GetDemoDifficulty() = 0;
    virtual std::int32_t GetSpeedIndex() = 0;

protected:
    ~SceneSelectAccesser() = default;
};
