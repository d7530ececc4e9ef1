#pragma once
// Every controller connected now (game controllers and plain joysticks such as dance-mat adapters), by
// the identity that stays across plugs, with what its buttons and hat directions do: what the SDL
// backend keeps from its events and the headless one from a script.
#include "platform/platform.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct PadDeviceInfo {
    std::string guid; // 32 hex digits
    std::string name;
};

class PadDevices {
public:
    // `id` is the backend's own name of the device while it is connected.
    void Attach(int id, PadDeviceInfo info);
    void Detach(int id);
    void DetachAll() { devices.clear(); }
    // A control going down or up at `timeMs`; what went down since the last frame stays down for it.
    void Set(int id, int control, bool down, int timeMs);
    // The frame's events are in: what went down since the last frame is this frame's.
    void NextFrame();

    int Count() const { return static_cast<int>(devices.size()); }
    // Devices in the order they were plugged in; nullptr past the last.
    const PadDeviceInfo* Info(int device) const;
    bool Down(int device, int control) const;
    int PressTimeMs(int device, int control) const; // -1 before its first press
    // The first control of any device that went down during the frame; false for none.
    bool FirstPressed(int& device, int& control) const;
    const std::vector<PadEvent>& FrameEvents() const { return frameEvents; }

private:
    struct Device {
        int id;
        PadDeviceInfo info;
        std::set<int> down;
        std::set<int> arrived;   // went down since the last frame
        std::set<int> thisFrame; // went down during this frame
        std::map<int, int> pressMs;
    };
    Device* Find(int id);
    const Device* At(int device) const;
    std::vector<Device> devices;
    std::vector<PadEvent> arrivedEvents; // by the devices' ids until the frame takes them
    std::vector<PadEvent> frameEvents;   // by the devices' numbers
};
