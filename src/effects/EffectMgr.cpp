#include "effects/EffectMgr.h"

#include "effects/Effect.h"

EffectMgr::~EffectMgr() {
    for (Effect* effect : slots) {
        delete effect;
    }
}

void EffectMgr::RegisterEffect(Effect* effect) { slots.push_back(effect); }

void EffectMgr::UpdateEffects() {}

void EffectMgr::DrawEffects() {}
