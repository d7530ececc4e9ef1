#pragma once
#include "rules/notes/Note.h"

// Hold states; the numbers are the stored values.
enum HoldState : int {
    Waiting = 0,
    Failed = 1,
    Holding = 2,
};

// A hold note: pressed at its head, held while the body passes, released at its tail. The tail
// trails the head by holdLength * speed px; a length of 0 or less puts the tail on the head.
class NoteLong : public Note {
public:
    NoteLong(int lane, double speed, int holdLength);

    int Judge(double distance, LaneAction action) override;
    int IsOut() override;
    double Move() override;
    int GetKind() const override { return Hold; }
    bool IsHeld() const override { return holdState == Holding; }
    double EdgeOffset() const override;

    int GetHoldState() const { return holdState; }
    int GetHoldLength() const { return holdLength; }
    int GetFramesAlive() const { return framesAlive; }
    double TailX() const;

private:
    double TailOffset() const; // px from the head back to the tail, along x

    std::int32_t holdLength; // frames
    std::int32_t holdState;
    std::int32_t framesAlive; // Move calls so far
};
