#pragma once
// A backend without window, sound device or real clock, for tests, benchmarks and tool commands: the
// headless video, audio, input and system parts on one simulated clock. Time moves only through Sleep
// and AdvanceMs, input comes from a script, and what the game draws, plays and shows is recorded for
// inspection. A run is exactly reproducible.
#include "platform/backend.h"
#include "platform/headless/audio/HeadlessAudio.h"
#include "platform/headless/input/HeadlessInput.h"
#include "platform/headless/system/HeadlessSystem.h"
#include "platform/headless/video/HeadlessVideo.h"

#include <vector>

class HeadlessBackend : public Backend,
                        public virtual HeadlessMachine,
                        public HeadlessVideo,
                        public HeadlessAudio,
                        public HeadlessInput,
                        public HeadlessSystem {
public:
    explicit HeadlessBackend(unsigned randomSeed = 1) : HeadlessSystem(randomSeed) {}

    void AdvanceMs(int milliseconds);
    // The whole process stops for a while (a stopped process, a machine under load): time passes, and
    // the sound device, stopped with it, plays nothing meanwhile.
    void StallMs(int milliseconds);
    void RequestClose() { closeRequested = true; } // PumpMessages reports the window closed from now on
    void FailWindow() { windowFails = true; }      // InitPlatform reports that no window opened
    const std::vector<int>& Sleeps() const { return sleeps; }

    int InitPlatform() override;
    int ShutdownPlatform() override;
    int PumpMessages() override;
    void Sleep(int milliseconds) override;

    VideoBackend& Video() override { return *this; }
    AudioBackend& Audio() override { return *this; }
    InputBackend& Input() override { return *this; }
    SystemBackend& System() override { return *this; }

private:
    bool closeRequested = false;
    bool windowFails = false;
    std::vector<int> sleeps;
};
