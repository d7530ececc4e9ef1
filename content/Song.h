#pragma once
// A composed piece: its style and every musical event on a beat grid. The renderer turns the events
// into sound and the chart writer into notes, so the two always agree.
#include "SongStyle.h"

#include <vector>

enum class Part { Kick, Snare, Clap, Hat, OpenHat, Crash, Riser, Lead, Bass, Pad, Stab, Arp };

struct MusicEvent {
    double beat;        // from the start of the music; beat 0 sounds at 0 s
    double lengthBeats; // sounding length (drums: 0)
    Part part;
    int pitch;       // MIDI note (drums: 0)
    double velocity; // 0..1
    SectionKind section;
};

struct Song {
    SongStyle style;
    std::vector<MusicEvent> events; // sorted by beat
    double beats = 0.0;             // length of the form in beats

    double SecondsPerBeat() const { return 60.0 / style.bpm; }
    double Seconds(double beat) const { return beat * SecondsPerBeat(); }
    // Length of the audio: the form plus its ring-out.
    double LengthSeconds() const { return Seconds(beats) + style.tailSeconds; }
};
