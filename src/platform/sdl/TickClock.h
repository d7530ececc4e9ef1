#pragma once
// SDL's millisecond counter, which the game reads and on which SDL stamps input events, and a sleep
// measured on it. A frame's wait is worked out from the counter, whose value lags the true time by
// up to a millisecond; sleeping until the counter has moved on by the wait, rather than for the
// wait from now, ends every frame on the millisecond it aims at.
#include <chrono>
#include <cstdint>

class TickClock {
public:
    static std::uint32_t Now();
    // Ends when the counter reads its value at the call plus `milliseconds`.
    void Sleep(int milliseconds);

private:
    using Steady = std::chrono::steady_clock;

    // The steady-clock moment at which the counter turned to `phaseTick`: found once, by watching
    // the counter turn. Both count on the same monotonic clock, so one turn places every other.
    bool calibrated = false;
    std::uint64_t phaseTick = 0;
    Steady::time_point phaseTime;
};
