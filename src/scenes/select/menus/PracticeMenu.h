#pragma once
// The practice menu of the music select screen, reached with P from the speed menu: the rate, the
// section and its loop, and the modifiers. What it chooses stays for the next plays.
#include "data/practice/Practice.h"

class Data;
struct SongInfo;

class PracticeMenu {
public:
    enum class Choice { Stay, Play, Back };

    // Up/Down choose a row, Left/Right and PageUp/PageDown change it for `song`; Z plays, X goes back.
    // On RESET they ask first, and Z then resets, X keeps.
    Choice Update(const Data& data, const SongInfo& song);
    void Draw(const SongInfo& song) const;
    // While anything is chosen, the select screen says so along its top, at (x, y); the line is cut
    // to `mostChars` characters when that is above 0.
    void DrawLine(int x, int y, int mostChars) const;

    // The practice chosen for the next plays; the normal play until the player changes it.
    const Practice& Chosen() const { return practice; }

private:
    void ChangeRow(int step, bool tenth, const SongInfo& song);

    Practice practice;        // kept from play to play, so a section can be played again and again
    int row = 0;              // the cursor
    bool askingReset = false; // Left/Right on RESET asked whether to throw the set-up away
};
