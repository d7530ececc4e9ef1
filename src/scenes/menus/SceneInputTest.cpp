/*
 * Feeds every controller event of each frame into a meter and shows the figures it works out, one
 * block per device, with a single line of advice. Update collects and also handles leaving; Draw
 * asks the meter afresh each frame and stores nothing. The device index ties the two together, as
 * it selects both the name and the figures.
 */
#include "scenes/menus/SceneInputTest.h"

#include "core/Colours.h"
#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/menus/MenuBackdrop.h"

#include <string>

namespace {

constexpr unsigned NameColour = 0xFFEE88;
constexpr unsigned FigureColour = 0xFFFFFF;
constexpr unsigned VerdictColour = 0xAACCFF;
constexpr unsigned WarningColour = 0xFF8888;
constexpr int FirstDeviceY = 56;
constexpr int DeviceHeight = 96;
constexpr int FastestSlotMs = 2; // a report this often adds no delay worth a word

} // namespace

SceneInputTest::SceneInputTest(Context* context)
    : context(context), sceneId(SceneIdInputTest), frameCount(0) {}

// Clears the meter, so the figures cover just the events since the screen was opened.
void SceneInputTest::Initialize() {
    frameCount = 0;
    meter.Reset();
}

void SceneInputTest::Update() {
    Input::GetInstance().Update();
    frameCount += 1;
    for (const PadEvent& event : PadEventsOfFrame()) {
        meter.Add(event);
    }
    if (KeyPressed(KeyX) || KeyPressed(KeyEscape)) {
        StartSound(context->GetData()->seCancel, PlayBackground, 1);
        context->PopScene();
    }
}

int SceneInputTest::GetSceneId() {
    return sceneId;
}

void SceneInputTest::Draw() {
    const Data* data = context->GetData();
    const Settings& settings = data->settings;
    DrawMenuBackdrop(data->imgBackSelect, "-INPUT TEST-");
    const int devices = GetPadDeviceCount();
    if (devices == 0) {
        DrawTextAt(40, FirstDeviceY + 8, settings.Text(TextId::InputTestNone), VerdictColour, Black);
    }
    // Four blocks of 96 pixels start at y 56, 152, 248 and 344, and the last ends at 440, above
    // the key hint at 452. Further devices are still metered but not drawn.
    for (int device = 0; device < devices && device < DevicesShown; ++device) {
        DrawDevice(device, FirstDeviceY + DeviceHeight * device);
    }
    DrawTextAt(20, 452, settings.Text(TextId::InputTestBack), White, Black);
    DrawMenuFadeIn(frameCount);
}

// Its name, its figures and what they mean.
void SceneInputTest::DrawDevice(int device, int y) {
    const Settings& settings = context->GetData()->settings;
    std::string guid;
    std::string name;
    GetPadDevice(device, guid, name);
    DrawFormattedTextAt(20, y, NameColour, "%d  %s", device + 1, name.substr(0, 60).c_str());
    const ControllerFigures figures = meter.Of(device);
    DrawFormattedTextAt(40, y + 22, FigureColour, settings.Text(TextId::InputTestFigures), figures.presses,
                        figures.pressesPerSecond, figures.reportIntervalMs, figures.jitterMs);
    // A negative split means no chord has been measured yet, so the line is left out.
    if (figures.chordSplitMs >= 0.0) {
        DrawFormattedTextAt(40, y + 44, FigureColour, settings.Text(TextId::InputTestChord),
                            figures.chordSplitMs, figures.chatters);
    }
    // One verdict is shown, the most serious first. Bouncing buttons hide any remark on speed; an
    // interval of 0 means there is no figure yet; 1 or 2 ms is fast and 3 or more is slow.
    const int slot = figures.reportIntervalMs;
    if (figures.chatters > 0) {
        DrawFormattedTextAt(40, y + 66, WarningColour, settings.Text(TextId::InputTestChatter),
                            figures.chatters);
    } else if (slot == 0) {
        DrawTextAt(40, y + 66, settings.Text(TextId::InputTestMeasuring), VerdictColour, Black);
    } else if (slot <= FastestSlotMs) {
        DrawFormattedTextAt(40, y + 66, VerdictColour, settings.Text(TextId::InputTestFast), slot);
    } else {
        // The interval is passed twice because the text has two places for it.
        DrawFormattedTextAt(40, y + 66, WarningColour, settings.Text(TextId::InputTestSlow), slot, slot);
    }
}
