#pragma once
// What one update of a play did, in the order it did it, for the screen's effects and sounds and for the
// record of judgements.
enum class PlayEventKind {
    Spawned,      // a note entered the field
    HoldStarted,  // a hold's head was pressed in time: the lane is down on it now
    Judged,       // a note was judged: lane, grade, errorMs, comboBonus
    LeftOut,      // a note left the play area unjudged: a Miss, errorMs 0
    DemoPressed,  // the demo player pressed the lane
    PassFinished, // a looped practice section ran to its end (FinishedPass has its outcome); it restarts
    Restarted,    // a practice section started again from its beginning
    SongEnded,    // the song is over: the closing wipe begins
    Finished,     // the closing wipe is over: the play hands over
};

struct PlayEvent {
    PlayEventKind kind;
    int lane = -1;
    int grade = 0;
    double errorMs = 0.0;    // negative early, positive late
    int playClock = 0;       // play-clock steps from the music's start when it happened
    bool comboBonus = false; // this judgement's combo earned the bonus
};
