#pragma once
#include "play/Note.h"

// A tap note: judged on the frame its lane goes down, by the distance left to the edge.
class NoteSingle : public Note {
public:
    NoteSingle(Context* context, int lane, double speed, int kind);

    int Judge(double distance) override;
    int IsOut() override;
    double Move() override;
    void Draw() override;
    int GetKind() override { return kind; }
    double EdgeOffset() const override;

private:
    std::int32_t kind; // TapRed or TapGreen: only the tint differs
};
