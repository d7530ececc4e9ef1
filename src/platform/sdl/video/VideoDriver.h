#pragma once
// What the video driver SDL runs on means for us.
class VideoDriver {
public:
    // The offscreen and dummy drivers show nothing to anybody.
    static bool ShowsNothing();
    // Where nothing is shown, windows and renderers stay in plain memory: an accelerated renderer
    // (or a window surface kept in one) would be emulated on the processor at great cost.
    static void PreferSoftwareWhenShowingNothing();
};
