/*
 * Lets code hand over an effect without knowing the manager behind it.
 */
#pragma once

class Effect;

class EffectRegister {
public:
    virtual void RegisterEffect(Effect* effect) = 0; // takes ownership

protected:
    // Protected, so nobody can delete the manager through this interface.
    ~EffectRegister() = default;
};
