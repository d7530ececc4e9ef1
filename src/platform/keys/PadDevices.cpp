/*
 * Gathers control changes as they arrive and publishes them together at NextFrame, when arrived
 * becomes thisFrame and arrivedEvents becomes frameEvents. Attach, Detach and Set name a device by
 * its id, while the reading methods take its index in devices.
 */
#include "platform/keys/PadDevices.h"

#include <algorithm>

void PadDevices::Attach(int id, PadDeviceInfo info) {
    // Attaching a known id again changes nothing, so its held controls and press times survive.
    if (Find(id) == nullptr) {
        devices.push_back({id, std::move(info), {}, {}, {}, {}});
    }
}

void PadDevices::Detach(int id) {
    // Devices behind the removed one move down an index, so an index must not be kept across this
    // call.
    std::erase_if(devices, [id](const Device& device) { return device.id == id; });
}

PadDevices::Device* PadDevices::Find(int id) {
    const auto found =
        std::find_if(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; });
    return found != devices.end() ? &*found : nullptr;
}

const PadDevices::Device* PadDevices::At(int device) const {
    return device >= 0 && device < Count() ? &devices[static_cast<std::size_t>(device)] : nullptr;
}

void PadDevices::Set(int id, int control, bool down, int timeMs) {
    Device* device = Find(id);
    if (device == nullptr) {
        return;
    }
    // insert and erase tell whether the set changed, so repeating a state neither stamps a new
    // time nor adds an event.
    const bool changed = down ? device->down.insert(control).second : device->down.erase(control) > 0;
    if (!changed) {
        return;
    }
    if (down) {
        // A release leaves arrived alone, so a press let go before the next frame is still seen in
        // it.
        device->arrived.insert(control);
        device->pressMs[control] = timeMs;
    }
    arrivedEvents.push_back({id, control, down, timeMs});
}

void PadDevices::NextFrame() {
    for (Device& device : devices) {
        device.thisFrame = std::move(device.arrived);
        device.arrived.clear();
    }
    frameEvents.clear();
    // Copied, because the id is replaced by an index: with ids 7 and 9 attached in that order, an
    // event of 9 gets device 1.
    for (PadEvent event : arrivedEvents) {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&event](const Device& d) { return d.id == event.device; });
        if (found != devices.end()) { // a device unplugged since says nothing more
            event.device = static_cast<int>(found - devices.begin());
            frameEvents.push_back(event);
        }
    }
    arrivedEvents.clear();
}

const PadDeviceInfo* PadDevices::Info(int device) const {
    const Device* found = At(device);
    return found != nullptr ? &found->info : nullptr;
}

bool PadDevices::Down(int device, int control) const {
    const Device* found = At(device);
    // Counting thisFrame makes a short tap read as down for one frame, even if already released.
    return found != nullptr && (found->down.contains(control) || found->thisFrame.contains(control));
}

int PadDevices::PressTimeMs(int device, int control) const {
    const Device* found = At(device);
    if (found == nullptr) {
        return -1;
    }
    // The time outlives the release; -1 means no press since the device was attached.
    const auto time = found->pressMs.find(control);
    return time != found->pressMs.end() ? time->second : -1;
}

bool PadDevices::FirstPressed(int& device, int& control) const {
    // The lowest index wins when several devices were pressed; with no press, device and control
    // stay unchanged.
    for (int index = 0; index < Count(); ++index) {
        const Device& candidate = devices[static_cast<std::size_t>(index)];
        if (!candidate.thisFrame.empty()) {
            device = index;
            control = *candidate.thisFrame.begin();
            return true;
        }
    }
    return false;
}
