/*
 * Keeps the registered effects in slots, where a null pointer marks a free one. An effect stays
 * until its Update returns non-zero or the manager is destroyed.
 */
#include "effects/EffectMgr.h"

#include "core/SafeDelete.h"
#include "effects/Effect.h"
#include "platform/platform.h"

EffectMgr::~EffectMgr() {
    for (Effect*& effect : slots) {
        SafeDelete<Effect>::GetInstance()(effect);
    }
}

void EffectMgr::RegisterEffect(Effect* effect) {
    for (Effect*& slot : slots) {
        if (slot == nullptr) {
            slot = effect;
            return;
        }
    }
    slots.push_back(effect);
}

void EffectMgr::UpdateEffects() {
    for (Effect*& effect : slots) {
        // An effect must not register another from its Update: push_back could move the slots
        // while this loop walks them.
        if (effect != nullptr && effect->Update() != 0) {
            SafeDelete<Effect>::GetInstance()(effect);
        }
    }
}

void EffectMgr::DrawEffects() {
    SetFilterMode(FilterBilinear);
    for (Effect* effect : slots) {
        if (effect != nullptr) {
            effect->Draw();
        }
    }
    SetFilterMode(FilterNearest);
}
