#pragma once
#include "play/Note.h"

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
    NoteLong(Context* context, int lane, double speed, int holdLength);

    int Judge(double distance) override;
    int IsOut() override;
    double Move() override;
    void Draw() override;
    int GetKind() override { return kind; }
    double EdgeOffset() const override;

private:
    double TailOffset() const; // px from the head back to the tail, along x
    double TailX() const;

    std::int32_t holdLength; // frames
    std::int32_t holdState;
    std::int32_t framesAlive; // Move calls so far
    std::int32_t kind;
};
