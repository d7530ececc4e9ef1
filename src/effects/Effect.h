#pragma once

// A fire-and-forget animation owned by the effect manager once registered.
class Effect {
public:
    virtual ~Effect() = default;
    virtual int Update() = 0; // 0 while alive, non-zero when finished
    virtual void Draw() = 0;
};
