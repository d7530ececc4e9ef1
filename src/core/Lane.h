#pragma once
// The four lanes are the screen quadrants: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
// Every per-lane table is indexed only after IsLane.
#include "platform/Screen.h"

constexpr int LaneCount = 4;
constexpr double CentreX = ScreenWidth / 2;
constexpr double CentreY = ScreenHeight / 2;

constexpr bool IsLane(int lane) {
    return lane >= 0 && lane < LaneCount;
}
constexpr bool IsLeftLane(int lane) {
    return lane % 2 == 0;
}
constexpr bool IsTopLane(int lane) {
    return lane < 2;
}

// The lane whose quadrant holds the client point, or -1 outside the screen.
constexpr int LaneAt(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) {
        return -1;
    }
    return (y < ScreenHeight / 2 ? 0 : 2) + (x < ScreenWidth / 2 ? 0 : 1);
}

// Centre of the lane's quadrant: where the ring and the judgement word appear.
constexpr double LaneCentreX(int lane) {
    return IsLeftLane(lane) ? 160.0 : 480.0;
}
constexpr double LaneCentreY(int lane) {
    return IsTopLane(lane) ? 120.0 : 360.0;
}
// Centre of the lane's full-size note cell: where the lane flash appears.
constexpr double LaneJudgeX(int lane) {
    return LaneCentreX(lane);
}
constexpr double LaneJudgeY(int lane) {
    return IsTopLane(lane) ? 80.0 : 400.0;
}
// Top-left corner of the lane's 320 x 320 note cell drawn unstretched.
constexpr int LaneSquareX(int lane) {
    return IsLeftLane(lane) ? 0 : 320;
}
constexpr int LaneSquareY(int lane) {
    return IsTopLane(lane) ? -80 : 240;
}
