#pragma once
// The music a play keeps time with, as the play asks for it. The screen plays the song; a judge has
// none, and a replay's journal says how the clock followed it.
class PlayMusic {
public:
    virtual ~PlayMusic() = default;
    virtual void Start() {}       // the lead-in is over
    virtual void KeepPlaying() {} // every later update: plays on what a pause halted
    virtual void Halt() {}        // a pause or a restart
    virtual void End() {}         // the song's end: stops it if it still plays
    // How far the music has played (ms), as the device reports it.
    virtual int PositionMs() { return 0; }

protected:
    PlayMusic() = default;
    PlayMusic(const PlayMusic&) = default;
    PlayMusic& operator=(const PlayMusic&) = default;
};
