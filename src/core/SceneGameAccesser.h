#pragma once
#include <cstdint>

// The play scene's results, read by the result scene; SetLeadIn is set by the select scene.
class SceneGameAccesser {
public:
    virtual std::int32_t GetJudgeCount(int index) = 0; // 0 Perfect .. 4 Miss
    virtual std::int32_t GetMaxCombo() = 0;
    virtual std::int32_t GetScore() = 0;
    virtual void SetLeadIn(std::int32_t value) = 0;
    // Judgements other than Perfect made early or late, every judged note, and their mean hit error
    // in ms (negative early, positive late).
    virtual std::int32_t GetFastCount() = 0;
    virtual std::int32_t GetSlowCount() = 0;
    virtual std::int32_t GetHitCount() = 0;
    virtual double GetMeanHitErrorMs() = 0;

protected:
    ~SceneGameAccesser() = default;
};
