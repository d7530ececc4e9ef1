#pragma once
// The speed menu that Z opens on a song: the notes' speed for the play (Left/Right), Z plays, X goes
// back to the wheel, P opens the practice menu.
class SpeedMenu {
public:
    static constexpr int Count = 4;
    static constexpr int DefaultIndex = 1;

    enum class Choice { Stay, Play, Back, Practice };

    // `opening` on the menu's first update, which starts from the default speed (or the one kept).
    Choice Update(bool opening, int seSelect, int seEnter, int seCancel);
    void Draw(bool extras) const;

    int Index() const { return index; }
    void Reset() { index = DefaultIndex; }
    // With EXTRAS the menu opens on the speed last played rather than the default.
    void OpenOn(int kept) { opensAt = kept >= 0 && kept < Count ? kept : DefaultIndex; }
    // The speed factor of a speed choice 0..3.
    static double Factor(int index);

private:
    int index = DefaultIndex;
    int opensAt = DefaultIndex;
};
