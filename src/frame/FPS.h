#pragma once

// Frame-rate meter over windows of 60 frames; its window start and count also drive the frame pacing.
struct FPS {
    int startTime;  // NowMilliseconds at the start of the current window
    int frameCount; // frames begun in the current window, 0..60
    float fps;      // frames per second over the last completed window; 0 until one completes

    void Measure();
};
