#pragma once
#include "rules/notes/Note.h"

// A tap note: judged on the update its lane goes down, by the distance left to the edge.
class NoteSingle : public Note {
public:
    NoteSingle(int lane, double speed, int kind);

    int Judge(double distance, LaneAction action) override;
    int IsOut() override;
    double Move() override;
    int GetKind() const override { return kind; }
    double EdgeOffset() const override;

private:
    std::int32_t kind; // TapRed or TapGreen: only the tint differs
};
