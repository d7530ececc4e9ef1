#pragma once
// The name (GL_RENDERER) of the GL driver this machine would draw with, asked by a child process:
// loading a software GL costs tens of megabytes (a whole compiler) that stay in the process even
// after the driver is let go, and the answer may be that the game will not use it at all.
#include <string>

class GlProbe {
public:
    // Call before SDL's video is started in this process. Empty when there is no GL, when the video
    // driver shows nothing, or when the child does not answer within a few seconds.
    static std::string AskRendererName();
};
