#pragma once
// The chart's top 10 on the score server and the player's own place, shown in place of the song's
// info while L has it on (only with ONLINE=1).
#include <string>

class Context;
class OnlineService;

class OnlineBoard {
public:
    // Answers L and asks the online worker for the board of the chosen chart while it shows; true
    // when L went down. Without the online service the board is off.
    bool Update(Context& context, int song, int difficulty);
    bool Showing() const { return showing; }
    // In place of the song panel at (x, y), on a plain backing of its own: the song panel's frame
    // carries the bullets and tab of the song's rows. `alpha` is the panel's opacity.
    void Draw(const OnlineService* online, int x, int y, int alpha) const;

private:
    void Ask(Context& context, int song, int difficulty);

    bool showing = false;
    std::string hash; // digest of the chart the board is of
    int boardSong = -1;
    int boardDifficulty = -1;
};
