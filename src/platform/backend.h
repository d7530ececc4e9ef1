#pragma once
// What stands behind platform.h: the real SDL machine or the deterministic headless one, each made of
// four parts, one per subsystem. Exactly one backend is installed at a time; the free functions of
// platform.h forward to its parts. Files under dat/, INI files and folder listings are the same for
// both and do not go through it.
#include "platform/backend/AudioBackend.h"
#include "platform/backend/InputBackend.h"
#include "platform/backend/SystemBackend.h"
#include "platform/backend/VideoBackend.h"

#include <memory>

class Backend {
public:
    virtual ~Backend() = default;

    virtual int InitPlatform() = 0;
    virtual int ShutdownPlatform() = 0;
    // The machine's events since the last call, handed to the parts; 0, or -1 once the window closed.
    virtual int PumpMessages() = 0;
    // Waits like Sleep; a backend with a keyboard takes its events in meanwhile, so that each key keeps
    // the time it arrived rather than the next frame's.
    virtual void WaitForFrame(int milliseconds) { System().Sleep(milliseconds); }

    virtual VideoBackend& Video() = 0;
    virtual AudioBackend& Audio() = 0;
    virtual InputBackend& Input() = 0;
    virtual SystemBackend& System() = 0;
};

// Installs the backend that platform.h forwards to; the previous one is destroyed.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend* CurrentBackend();
