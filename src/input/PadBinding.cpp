/*
 * Keeps which controller control plays each lane, one text line per lane, and converts between
 * control numbers and their short names. Loading splits a line into GUID, control name and the
 * controller's own name, and saving joins them in the same order, so a change to one side needs
 * the same change to the other. Latencies have a section of their own keyed by GUID, so lanes
 * played by one controller read the same value, and saving bindings does not touch them.
 */
#include "input/PadBinding.h"

#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr const char* FileName = "devices.ini";
constexpr const char* Section = "Devices";
constexpr const char* LatencySection = "Latency";
constexpr const char* LaneKeys[LaneCount] = {"LANE_0", "LANE_1", "LANE_2", "LANE_3"};
// The position in this array is the direction part of a hat's control number, so a new order would
// change what saved names mean.
constexpr char HatLetters[] = {'U', 'R', 'D', 'L'};
constexpr int MostButtons = 256;
constexpr int MostHats = 16;

std::string Path() {
    return GetCurrentDirectoryPath() + "/" + FileName;
}

bool IsGuid(const std::string& text) {
    // Upper-case hex digits are refused, so a GUID has just one accepted spelling as a key.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isxdigit(c) != 0 && std::isupper(c) == 0;
           });
}

// Digits only, below `limit`; -1 otherwise.
int SmallNumber(const std::string& digits, int limit) {
    // The three-digit cap comes before std::stoi, which would throw on a number too long for an
    // int.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return -1;
    }
    const int value = std::stoi(digits);
    return value < limit ? value : -1;
}

} // namespace

std::string PadControlName(int control) {
    if (control >= PadHatControl) {
        // Four controls to a hat: PadHatControl + 6 is hat 6 / 4 = 1 with letter 6 % 4 = 2, so
        // "H1D".
        const int hat = (control - PadHatControl) / 4;
        return "H" + std::to_string(hat) + HatLetters[(control - PadHatControl) % 4];
    }
    return "B" + std::to_string(control);
}

int PadControlOf(const std::string& name) {
    if (name.size() >= 2 && name[0] == 'B') {
        return SmallNumber(name.substr(1), MostButtons);
    }
    if (name.size() >= 3 && name[0] == 'H') {
        const char* letter = std::find(std::begin(HatLetters), std::end(HatLetters), name.back());
        // The hat number lies between the 'H' and the last letter: "H12L" gives "12" and letter
        // index 3.
        const int hat = SmallNumber(name.substr(1, name.size() - 2), MostHats);
        if (letter != std::end(HatLetters) && hat >= 0) {
            return HatControlOf(hat, static_cast<int>(letter - std::begin(HatLetters)));
        }
    }
    return -1;
}

PadBindings LoadPadBindings() {
    PadBindings bindings;
    const std::string path = Path();
    for (int lane = 0; lane < LaneCount; ++lane) {
        std::istringstream line(GetPrivateProfileString(Section, LaneKeys[lane], "", path.c_str()));
        PadBinding binding;
        std::string control;
        line >> binding.guid >> control;
        // The name is the whole rest of the line, as it may hold spaces.
        std::getline(line >> std::ws, binding.name);
        binding.control = PadControlOf(control);
        // An out-of-range latency is pulled to the nearest limit, so 250 in the file is used as
        // 100.
        binding.latencyMs =
            std::clamp(GetPrivateProfileInt(LatencySection, binding.guid.c_str(), 0, path.c_str()),
                       -MaxPadLatencyMs, MaxPadLatencyMs);
        if (IsGuid(binding.guid) && binding.control >= 0) {
            bindings[static_cast<std::size_t>(lane)] = binding;
        }
    }
    return bindings;
}

bool SavePadBindings(const PadBindings& bindings) {
    const std::string path = Path();
    // A player who never bound a controller keeps having no file.
    const bool anyBound =
        std::any_of(bindings.begin(), bindings.end(), [](const PadBinding& b) { return b.Bound(); });
    // With nothing bound now, lines left from earlier bindings still have to be overwritten, so
    // the early return needs both to be absent.
    const bool anyKept = std::any_of(std::begin(LaneKeys), std::end(LaneKeys), [&path](const char* key) {
        return !GetPrivateProfileString(Section, key, "", path.c_str()).empty();
    });
    if (!anyBound && !anyKept) {
        return true;
    }
    bool saved = true;
    for (int lane = 0; lane < LaneCount; ++lane) {
        const PadBinding& binding = bindings[static_cast<std::size_t>(lane)];
        // Names come from the device: a line break would start a line of its own.
        std::string name = binding.name;
        std::replace_if(
            name.begin(), name.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; }, ' ');
        const std::string line =
            binding.Bound() ? binding.guid + " " + PadControlName(binding.control) + " " + name : "";
        // The write stands before `&& saved`, so one lane's failure does not keep later lanes from
        // being written.
        saved = WritePrivateProfileString(Section, LaneKeys[lane], line.c_str(), path.c_str()) != 0 && saved;
    }
    return saved;
}

bool SavePadLatency(const std::string& guid, int latencyMs) {
    return IsGuid(guid) && WritePrivateProfileString(LatencySection, guid.c_str(),
                                                     std::to_string(latencyMs).c_str(), Path().c_str()) != 0;
}
