#pragma once
// A lane played by one control of one controller, remembered by the controller's GUID and name in
// devices.ini beside system.ini ("LANE_0=<guid> B3 <name>" in [Devices]; H0U for hat 0 up). A lane
// without a line there keeps its key and the joypad's button. [Latency] keeps how much later than the
// keyboard each controller reports its presses ("<guid>=12"), as its calibration measured.
#include "core/Lane.h"

#include <array>
#include <string>

constexpr int MaxPadLatencyMs = 100;

struct PadBinding {
    std::string guid; // empty: the lane has none
    int control = -1;
    std::string name;
    int latencyMs = 0; // the controller's, -MaxPadLatencyMs..MaxPadLatencyMs
    bool Bound() const { return !guid.empty() && control >= 0; }
};

using PadBindings = std::array<PadBinding, LaneCount>;

// The bindings the file keeps; a missing file, or a line that is not one, binds nothing.
PadBindings LoadPadBindings();
// Writes every lane's line, removing those of lanes without one; false when the file could not be written.
bool SavePadBindings(const PadBindings& bindings);

// Keeps a controller's latency; false when the file could not be written.
bool SavePadLatency(const std::string& guid, int latencyMs);

// "B3", "H0U": a control as the file names it, and back (-1 for a name of none).
std::string PadControlName(int control);
int PadControlOf(const std::string& name);
