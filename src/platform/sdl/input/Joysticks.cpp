/*
 * Opens joysticks as SDL announces them and passes their button and hat changes on to pads, keyed
 * by instance id. HandleEvent is the way in: an added device is opened and attached, a removed one
 * is closed, detached and stripped of its hat positions. The open map owns the SDL handles, and
 * Close gives them all back.
 */
#include "platform/sdl/input/Joysticks.h"

namespace {

// SDL stamps events on the clock NowMilliseconds reads.
int StampOf(Uint32 timestamp) {
    // Dropping the top bit keeps the int from going negative; the stamp starts again at 0 after
    // about 24.8 days.
    return static_cast<int>(timestamp & 0x7FFFFFFF);
}

} // namespace

Joysticks::~Joysticks() {
    Close();
}

void Joysticks::Open(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (open.contains(id)) {
        // Closing here takes back just that extra count, so the handle in the open map stays
        // valid.
        SDL_JoystickClose(joystick); // already open: SDL counts the second opening
        return;
    }
    open[id] = joystick;
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    const char* name = SDL_JoystickName(joystick);
    pads.Attach(id, {guid, name != nullptr ? name : ""});
}

// Splits a hat position into four on/off controls and reports only those that changed. Going from
// up to up-right sets right alone, as up is held in both.
void Joysticks::MoveHat(const SDL_JoyHatEvent& hat) {
    static constexpr Uint8 Masks[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
    // A hat seen for the first time starts at 0, which is SDL's centred position.
    Uint8& last = hats[{hat.which, hat.hat}];
    for (int direction = 0; direction < 4; ++direction) {
        const bool was = (last & Masks[direction]) != 0;
        const bool now = (hat.value & Masks[direction]) != 0;
        if (was != now) {
            pads.Set(hat.which, HatControlOf(hat.hat, direction), now, StampOf(hat.timestamp));
        }
    }
    last = hat.value;
}

void Joysticks::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        // For an added device SDL gives a device index here; the removal event below carries the
        // instance id that keys the maps.
        Open(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        if (const auto found = open.find(event.jdevice.which); found != open.end()) {
            SDL_JoystickClose(found->second);
            open.erase(found);
            pads.Detach(event.jdevice.which);
            std::erase_if(hats, [&event](const auto& hat) { return hat.first.first == event.jdevice.which; });
        }
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        pads.Set(event.jbutton.which, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN,
                 StampOf(event.jbutton.timestamp));
        break;
    case SDL_JOYHATMOTION:
        MoveHat(event.jhat);
        break;
    default:
        break;
    }
}

void Joysticks::Close() {
    for (const auto& [id, joystick] : open) {
        SDL_JoystickClose(joystick);
    }
    open.clear();
    hats.clear();
    pads.DetachAll();
}
