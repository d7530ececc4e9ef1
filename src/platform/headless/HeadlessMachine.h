#pragma once
// What the headless parts share: the simulated clock, whether the platform is started, and the
// set-up calls in the order made, for the tests to read back.
#include <string>
#include <vector>

class HeadlessMachine {
public:
    int Now() const { return now; }
    bool Initialized() const { return initialized; }
    // Set-up calls in the order made, e.g. "SetWindowed 1", "SetWindowScale 1.5 -1", "InitPlatform".
    const std::vector<std::string>& SetupCalls() const { return setupCalls; }

protected:
    // "name value" with the value as printf's %g writes it.
    static std::string Format(const char* name, double value);
    void Record(const std::string& call) { setupCalls.push_back(call); }

    int now = 1000;
    bool initialized = false;

private:
    std::vector<std::string> setupCalls;
};
