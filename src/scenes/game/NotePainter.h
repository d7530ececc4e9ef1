#pragma once
// Draws the notes of a play as the play's rules leave them: a tap as one tinted quad, a hold as its
// body's copies, head and tail, veiled by the practice's HIDDEN and SUDDEN.
class Note;
class NoteLong;
class NoteSingle;

class NotePainter {
public:
    // `noteImages`: the four lanes' note cells.
    NotePainter(const int* noteImages, bool hidden, bool sudden);

    void Draw(const Note& note) const;
    // The lane's note cell stretched between (cornerX, cornerY) and the centre.
    static void DrawLaneQuad(int lane, double cornerX, double cornerY, int image);

private:
    void DrawTap(const NoteSingle& note) const;
    void DrawHold(const NoteLong& note) const;
    // `opacity` as the veil lets it show for a quad whose corner is at cornerX; unchanged without one.
    int Veiled(int opacity, double cornerX) const;
    bool IsVeiled() const { return hidden || sudden; }

    const int* noteImages;
    bool hidden;
    bool sudden;
};
