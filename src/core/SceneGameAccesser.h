#pragma once
#include "rules/PlayOutcome.h"

#include <cstdint>

// The play scene's outcome, read by the result scene; SetLeadIn is set by the select scene.
class SceneGameAccesser {
public:
    virtual PlayOutcome GetOutcome() = 0;
    virtual void SetLeadIn(std::int32_t value) = 0;

protected:
    ~SceneGameAccesser() = default;
};
