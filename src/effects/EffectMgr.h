#pragma once
#include "effects/EffectRegister.h"

#include <vector>

class Effect;

// Owns every live effect; slots are never removed, a freed slot is reused by the next registration.
class EffectMgr : public EffectRegister {
public:
    EffectMgr() = default;
    ~EffectMgr();
    EffectMgr(const EffectMgr&) = delete;
    EffectMgr& operator=(const EffectMgr&) = delete;

    void RegisterEffect(Effect* effect) override;
    void UpdateEffects();
    void DrawEffects();

private:
    std::vector<Effect*> slots;
};
