#pragma once
// A stereo mix bus with an echo send, and the mastering every sound file goes through: level to a
// loudness target, then a look-ahead limiter that keeps the peaks under a ceiling.
#include "Synth.h"

#include <vector>

class MixBus {
public:
    explicit MixBus(double seconds);

    double Seconds() const { return static_cast<double>(left.size()) / Synth::Rate; }
    const std::vector<float>& Left() const { return left; }
    const std::vector<float>& Right() const { return right; }

    // pan -1 (left) .. 1 (right), equal power; echoSend feeds the ping-pong echo.
    void Add(const Samples& sound, double atSeconds, double gain, double pan, double echoSend = 0.0);
    void SetEcho(double delaySeconds, double feedback);
    // Mixes the echo bus into the main bus; call once, after the last Add.
    void ApplyEcho();
    // Folds everything after loopSeconds back onto the start and cuts the rest, so that a looping
    // playback continues the ringing notes instead of clicking.
    void FoldLoop(double loopSeconds);
    // Scales to the RMS level (dBFS) and limits the peaks to the ceiling (dBFS).
    void Master(double rmsDb, double ceilingDb);
    // Scales so that the highest peak sits at peakDb: for short effects.
    void Normalize(double peakDb);
    // A copy of the span [startSeconds, startSeconds + seconds) with linear fades at both ends.
    MixBus Excerpt(double startSeconds, double seconds, double fadeIn, double fadeOut) const;

private:
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> echoLeft;
    std::vector<float> echoRight;
    double echoDelay = 0.375;
    double echoFeedback = 0.35;
};
