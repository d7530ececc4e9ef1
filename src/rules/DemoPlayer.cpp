#include "rules/DemoPlayer.h"

#include "core/Lane.h"

namespace {
constexpr double PressDistance = 10.0; // px from the edge at which the demo presses
}

std::vector<int> DemoPlayer::Decide(const int kinds[], const double distances[]) {
    bool pressing[LaneCount] = {};
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (kinds[lane] == NoCandidate || distances[lane] >= PressDistance) {
            continue;
        }
        if (kinds[lane] == Hold && holding[lane]) {
            held[lane] = 0;
            released[lane] = 1;
            holding[lane] = false;
        } else {
            pressing[lane] = true;
        }
    }
    std::vector<int> pressed;
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (holding[lane]) {
            held[lane] += 1;
        }
        if (!pressing[lane]) {
            continue;
        }
        pressed.push_back(lane);
        held[lane] += 1;
        if (kinds[lane] == Hold) {
            holding[lane] = true;
        }
    }
    return pressed;
}

// A lane the demo holds keeps counting held updates: were it pressed afresh, that press would judge
// whichever note of the lane is nearest.
void DemoPlayer::EndUpdate() {
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (!holding[lane]) {
            held[lane] = 0;
            released[lane] = 0;
        }
    }
}

ReplayFrame DemoPlayer::WithLanes(ReplayFrame frame) const {
    for (int lane = 0; lane < LaneCount; ++lane) {
        frame = WithLaneState(frame, lane, LaneStateOf(held[lane], released[lane]));
    }
    return frame;
}
