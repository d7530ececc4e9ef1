#pragma once
// R on the music select screen: the best replay of the chosen song and difficulty, handed to the
// replay desk so the next play watches it.
class Context;

class BestReplay {
public:
    // False when there is none to watch; a replay that cannot be watched says why in a message box.
    static bool Watch(Context& context, int song, int difficulty);
};
