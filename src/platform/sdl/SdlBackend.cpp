#include "platform/sdl/SdlBackend.h"

#include "platform/ProcessGuard.h"
#include "platform/files/IniFile.h"
#include "platform/keys/PadMapping.h"
#include "platform/platform.h"
#include "platform/sdl/input/KeyTable.h"
#include "platform/sdl/text/TextDecoder.h"
#include "platform/sdl/video/GlProbe.h"
#include "platform/sdl/video/Letterbox.h"
#include "platform/sdl/video/RendererChoice.h"
#include "platform/sdl/video/VideoDriver.h"
#include "platform/sdl/video/WindowIcon.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int KeyboardSelector = 0x1000;
constexpr int Pad1Selector = 0x0001;
constexpr Uint32 InactiveWaitMs = 100;
constexpr int MappedAllocationBytes = 1 << 20;

} // namespace

SdlBackend::SdlBackend() : random(static_cast<std::mt19937::result_type>(SDL_GetPerformanceCounter())) {
    keyPressTimes.fill(-1);
    ProcessGuard::Install();
    // Decoded sounds are large and short-lived (a preview per turn of the wheel): with a fixed
    // threshold they are always mapped apart and go back to the system when freed, instead of
    // raising the threshold and staying in the heap of the thread that decoded them.
    mallopt(M_MMAP_THRESHOLD, MappedAllocationBytes);
}

SdlBackend::~SdlBackend() {
    ShutdownPlatform();
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    return renderer != nullptr && renderer->SaveFrame(path);
}

// RENDERER in the game folder's system.ini, where the game keeps its other settings.
RendererChoice::Wish SdlBackend::RendererWish() {
    const std::string path = GetCurrentDirectoryPath() + "/system.ini";
    return RendererChoice::WishOf(ReadIniString(path, "Config", "RENDERER", "auto"));
}

int SdlBackend::InitPlatform() {
    if (initialized) {
        return 0;
    }
    const RendererChoice::Wish wish = RendererWish();
    const std::string glRenderer = wish == RendererChoice::Auto ? GlProbe::AskRendererName() : "";
    for (Uint32 part : {SDL_INIT_VIDEO, SDL_INIT_AUDIO, SDL_INIT_GAMECONTROLLER}) {
        if (SDL_InitSubSystem(part) == 0) {
            subsystems |= part;
        } else {
            std::fprintf(stderr, "zelvonia: %s\n", SDL_GetError());
        }
    }
    audio.Open();
    bool windowOpen = false;
    if ((subsystems & SDL_INIT_VIDEO) != 0) {
        SDL_Surface* icon = iconId == WindowIcon::ResourceId ? WindowIcon::Create() : nullptr;
        const int width = static_cast<int>(std::lround(Letterbox::ClientWidth * scaleX));
        const int height = static_cast<int>(std::lround(Letterbox::ClientHeight * scaleY));
        renderer = RendererChoice::Open(title, width, height, !windowed, icon, wish, glRenderer);
        windowOpen = renderer != nullptr;
        if (icon != nullptr) {
            SDL_FreeSurface(icon);
        }
        if (windowOpen) {
            texts.OpenFonts();
        } else {
            std::fprintf(stderr, "zelvonia: no window: %s\n", SDL_GetError());
        }
    }
    if ((subsystems & SDL_INIT_GAMECONTROLLER) != 0) {
        joypad.OpenFirst();
    }
    initialized = true;
    closed = false;
    focusLost = false;
    return windowOpen ? 0 : -1;
}

int SdlBackend::ShutdownPlatform() {
    if (!initialized) {
        return -1;
    }
    texts.Close();
    images.Clear();
    // A decode still running would otherwise fill a handle of the next start with this one's sound;
    // those not started are dropped, so quitting never waits behind them.
    backgroundSounds.Clear();
    audio.Close();
    samples.Clear();
    touches.Clear();
    joypad.Close();
    renderer.reset();
    SDL_QuitSubSystem(subsystems);
    subsystems = 0;
    initialized = false;
    touchRegistered = false;
    return 0;
}

TouchInput SdlBackend::ContactOf(const SDL_TouchFingerEvent& finger) const {
    int width = Letterbox::ClientWidth;
    int height = Letterbox::ClientHeight;
    if (renderer != nullptr) {
        SDL_GetWindowSize(renderer->Window(), &width, &height);
    }
    unsigned flags = TOUCHEVENTF_MOVE;
    if (finger.type == SDL_FINGERDOWN) {
        flags = TOUCHEVENTF_DOWN;
    } else if (finger.type == SDL_FINGERUP) {
        flags = TOUCHEVENTF_UP;
    }
    // Window pixels in hundredths, as touch records carry them.
    return TouchInput{static_cast<int>(std::lround(finger.x * width * 100.0)),
                      static_cast<int>(std::lround(finger.y * height * 100.0)),
                      static_cast<int>(finger.fingerId), flags};
}

void SdlBackend::HandleEvent(const SDL_Event& event, std::vector<TouchInput>& contacts) {
    switch (event.type) {
    case SDL_QUIT:
        closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            closed = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focusLost = false;
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 && event.key.keysym.scancode >= 0 &&
            event.key.keysym.scancode < SDL_NUM_SCANCODES) {
            keysWentDown[static_cast<std::size_t>(event.key.keysym.scancode)] = true;
            const int keyCode = KeyTable::KeyCodeOf(event.key.keysym.scancode);
            if (keyCode != 0) {
                // SDL stamps events on the clock NowMilliseconds reads.
                keyPressTimes[static_cast<std::size_t>(keyCode)] =
                    static_cast<int>(event.key.timestamp & 0x7FFFFFFF);
            }
        }
        break;
    case SDL_TEXTINPUT:
        if (textInput) {
            typedText += event.text.text;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
        joypad.HandleEvent(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        contacts.push_back(ContactOf(event.tfinger));
        break;
    default:
        break;
    }
}

int SdlBackend::PumpMessages() {
    if (!initialized) {
        return closed ? -1 : 0;
    }
    keysWentDown.fill(false);
    joypad.BeginFrame();
    DeliverBackgroundSounds();
    if (renderer != nullptr) {
        images.BeginFrame(*renderer);
    }
    std::vector<TouchInput> contacts;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event, contacts);
    }
    // A game that does not run in the background waits here while another window has the keyboard.
    while (!runInBackground && focusLost && !closed) {
        if (SDL_WaitEventTimeout(&event, InactiveWaitMs) != 0) {
            HandleEvent(event, contacts);
        }
    }
    if (!contacts.empty() && touchRegistered && hook != nullptr) {
        const auto count = static_cast<std::uintptr_t>(contacts.size());
        hook(MainWindow, WM_TOUCH, count, touches.Add(std::move(contacts)));
    }
    return closed ? -1 : 0;
}

int SdlBackend::ClearScreen() {
    return renderer != nullptr && renderer->Clear() ? 0 : -1;
}

int SdlBackend::PresentFrame() {
    // Texts let go only once the frame that may still draw them is out.
    const bool presented = renderer != nullptr && renderer->Present();
    texts.EndFrame();
    return presented ? 0 : -1;
}

int SdlBackend::SelectBackBuffer(int target) {
    return target == BackBuffer ? 0 : -1;
}

int SdlBackend::NowMilliseconds() {
    return static_cast<int>(TickClock::Now() & 0x7FFFFFFF);
}

int SdlBackend::RandomUpTo(int max) {
    if (max <= 0) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, max)(random);
}

// Before the window opens these choose how it opens; afterwards they change the open window.
int SdlBackend::SetWindowed(int on) {
    windowed = on != 0;
    if (SDL_Window* window = renderer != nullptr ? renderer->Window() : nullptr) {
        return SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 0 : -1;
    }
    return 0;
}

int SdlBackend::SetWindowScale(double x, double y) {
    if (x <= 0) {
        return -1;
    }
    scaleX = x;
    scaleY = y < 0 ? x : y;
    if (SDL_Window* window = renderer != nullptr ? renderer->Window() : nullptr;
        window != nullptr && windowed) {
        SDL_SetWindowSize(window, static_cast<int>(std::lround(Letterbox::ClientWidth * scaleX)),
                          static_cast<int>(std::lround(Letterbox::ClientHeight * scaleY)));
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return 0;
}

int SdlBackend::SetWindowTitle(const char* text) {
    title = TextDecoder::ToUtf8(text == nullptr ? "" : text);
    if (renderer != nullptr) {
        SDL_SetWindowTitle(renderer->Window(), title.c_str());
    }
    return 0;
}

int SdlBackend::SetWindowIcon(int resourceId) {
    if (resourceId != WindowIcon::ResourceId) {
        return -1;
    }
    iconId = resourceId;
    if (renderer != nullptr) {
        if (SDL_Surface* icon = WindowIcon::Create()) {
            SDL_SetWindowIcon(renderer->Window(), icon);
            SDL_FreeSurface(icon);
        }
    }
    return 0;
}

int SdlBackend::SetRunInBackground(int on) {
    runInBackground = on != 0;
    return 0;
}

// The backend writes no log file, whatever is asked.
int SdlBackend::SetLogEnabled(int) {
    return 0;
}

WindowHandle SdlBackend::GetMainWindow() {
    return renderer != nullptr ? MainWindow : 0;
}

int SdlBackend::SetWindowHook(WindowHook newHook) {
    hook = newHook;
    return 0;
}

int SdlBackend::SetTextStyle(int style) {
    textStyle = style;
    return 0;
}

int SdlBackend::SetFilterMode(int mode) {
    return renderer != nullptr ? renderer->SetFilterMode(mode) : -1;
}

int SdlBackend::SetBlendMode(int mode, int param) {
    return renderer != nullptr ? renderer->SetBlendMode(mode, param) : -1;
}

int SdlBackend::SetDrawBrightness(int r, int g, int b) {
    return renderer != nullptr ? renderer->SetBrightness(r, g, b) : -1;
}

int SdlBackend::LoadImageFile(const char* path) {
    return renderer != nullptr ? images.Load(*renderer, path) : -1;
}

int SdlBackend::LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth,
                              int cellHeight, int* handles) {
    return renderer != nullptr
               ? images.LoadGrid(*renderer, path, total, columns, rows, cellWidth, cellHeight, handles)
               : -1;
}

int SdlBackend::LoadImageOnDemand(const char* path) {
    return images.LoadOnDemand(path);
}

int SdlBackend::PrefetchImage(int image) {
    return images.Prefetch(image);
}

int SdlBackend::GetImageSize(int image, int* width, int* height) {
    const ImageCell* cell = renderer != nullptr ? images.FindNow(*renderer, image) : images.Find(image);
    if (cell == nullptr) {
        return -1;
    }
    if (width != nullptr) {
        *width = cell->source.w;
    }
    if (height != nullptr) {
        *height = cell->source.h;
    }
    return 0;
}

int SdlBackend::DrawImage(int x, int y, int image, int transparent) {
    const ImageCell* cell = images.FindForDraw(image);
    return cell == nullptr ? -1 : renderer->DrawImage(*cell, x, y, transparent != 0);
}

int SdlBackend::DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                                 int flip) {
    const ImageCell* cell = images.FindForDraw(image);
    return cell == nullptr
               ? -1
               : renderer->DrawImageRotated(*cell, x, y, scale, angle, transparent != 0, flip != 0);
}

int SdlBackend::DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) {
    const ImageCell* cell = images.FindForDraw(image);
    return cell == nullptr ? -1 : renderer->DrawImageQuad(*cell, xs, ys, transparent != 0);
}

int SdlBackend::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    return renderer != nullptr ? renderer->DrawRectangle(x1, y1, x2, y2, color, filled != 0) : -1;
}

int SdlBackend::DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    if (renderer == nullptr || text == nullptr) {
        return -1;
    }
    const RenderedText rendered = texts.Get(*renderer, text, color, edgeColor, textStyle);
    if (rendered.picture.Empty()) {
        return 0; // an empty text, or no font: nothing to draw
    }
    return renderer->DrawPicture(rendered.picture, x - rendered.offset, y - rendered.offset);
}

int SdlBackend::LoadSound(const char* path, int buffers) {
    return LoadSoundStretched(path, buffers, StretchPart{});
}

int SdlBackend::LoadSoundStretched(const char* path, int buffers, const StretchPart& part) {
    if (!initialized) {
        return -1;
    }
    const int rate = audio.WithMixer([](Mixer& mixer, double) { return mixer.Rate(); });
    if (asyncLoading) {
        const int decode = backgroundSounds.DecodeFor(path, rate, loadSeconds, part);
        if (decode < 0) {
            return -1;
        }
        const int sound = audio.WithMixer([&](Mixer& mixer, double) { return mixer.AddPending(buffers); });
        backgroundSounds.AddSound(decode, sound);
        return sound;
    }
    auto frames = pcm.ForDevice(path, rate, loadSeconds);
    if (!frames) {
        return -1;
    }
    if (!(part == StretchPart{})) {
        frames = std::make_shared<const std::vector<std::int16_t>>(StretchStereo(*frames, rate, part));
    }
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.Add(std::move(frames), buffers); });
}

int SdlBackend::StartSound(int sound, int playType, int fromTop) {
    return audio.WithMixer(
        [&](Mixer& mixer, double now) { return mixer.Start(sound, playType, fromTop, now); });
}

int SdlBackend::HaltSound(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double now) { return mixer.Halt(sound, now); });
}

int SdlBackend::IsSoundPlaying(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.IsPlaying(sound); });
}

int SdlBackend::SetSoundVolume(int sound, int volume) {
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.SetVolume(sound, volume); });
}

int SdlBackend::SoundPositionMs(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); });
}

int SdlBackend::DeleteSound(int sound) {
    backgroundSounds.DropSound(sound);
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.Delete(sound); });
}

int SdlBackend::LoadSampleBuffer(const char* path) {
    if (!initialized) {
        return -1;
    }
    if (asyncLoading) {
        const int decode = backgroundSounds.DecodeFor(path, 0, loadSeconds);
        if (decode < 0) {
            return -1;
        }
        const int buffer = samples.AddPending();
        backgroundSounds.AddBuffer(decode, buffer);
        return buffer;
    }
    return samples.Add(pcm.Decoded(path, loadSeconds));
}

int SdlBackend::ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return samples.Read(buffer, index, channel1, channel2);
}

int SdlBackend::SampleRate(int buffer) {
    return samples.Rate(buffer);
}

int SdlBackend::DeleteSampleBuffer(int buffer) {
    backgroundSounds.DropBuffer(buffer);
    return samples.Delete(buffer);
}

int SdlBackend::SetAsyncLoading(int on) {
    asyncLoading = on != 0;
    return 0;
}

int SdlBackend::SetLoadSeconds(int seconds) {
    loadSeconds = std::max(seconds, 0);
    return 0;
}

int SdlBackend::PendingAsyncLoads() {
    DeliverBackgroundSounds();
    return backgroundSounds.Pending();
}

int SdlBackend::AsyncLoadProgress() {
    return backgroundSounds.Progress();
}

void SdlBackend::DeliverBackgroundSounds() {
    for (BackgroundSounds::Ready& ready : backgroundSounds.TakeReady()) {
        audio.WithMixer([&](Mixer& mixer, double now) {
            for (const int sound : ready.sounds) {
                mixer.Fill(sound, ready.device, now);
            }
            return 0;
        });
        for (const int buffer : ready.buffers) {
            samples.Fill(buffer, ready.pcm);
        }
    }
}

int SdlBackend::GetAllKeyStates(unsigned char states[256]) {
    std::fill(states, states + 256, 0);
    int count = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        const int keyCode = KeyTable::KeyCodeOf(static_cast<SDL_Scancode>(scancode));
        if ((keyboard[scancode] != 0 || keysWentDown[static_cast<std::size_t>(scancode)]) && keyCode != 0) {
            states[keyCode] = 1;
        }
    }
    return 0;
}

int SdlBackend::KeyPressTimeMs(int keyCode) {
    return keyPressTimes[static_cast<std::size_t>(keyCode)];
}

int SdlBackend::GetPadCount() {
    return joypad.Count();
}

int SdlBackend::GetPadState(int selector) {
    int bits = 0;
    if ((selector & KeyboardSelector) != 0) {
        unsigned char states[256];
        GetAllKeyStates(states);
        bits |= PadBitsFromKeys(states);
    }
    if ((selector & ~KeyboardSelector) == Pad1Selector) {
        bits |= joypad.Bits();
    }
    return bits;
}

int SdlBackend::SetTextInput(int on) {
    textInput = on != 0;
    typedText.clear();
    // The system's input method (and an on-screen keyboard) only while the game wants text.
    if (textInput) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    return 0;
}

std::string SdlBackend::TakeTypedText() {
    std::string taken;
    taken.swap(typedText);
    return taken;
}

void SdlBackend::ShowMessageBox(const char* text, const char* caption) {
    const std::string utf8Text = TextDecoder::ToUtf8(text == nullptr ? "" : text);
    const std::string utf8Caption = TextDecoder::ToUtf8(caption == nullptr ? "" : caption);
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
    // Boxes come also before the window exists (a bad window style), so video is started for them.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    // Where nobody could click it, a box would wait for ever.
    if (!VideoDriver::ShowsNothing()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::Sleep(int milliseconds) {
    ticks.Sleep(milliseconds);
}

void SdlBackend::ExitProgram(int code) {
    std::exit(code);
}

int SdlBackend::GetSystemMetrics(int index) {
    if (index != SM_DIGITIZER || (subsystems & SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    return SDL_GetNumTouchDevices() > 0 ? NID_MULTI_INPUT : 0;
}

int SdlBackend::RegisterTouchWindow(WindowHandle window, int) {
    if (window != MainWindow || GetMainWindow() != MainWindow) {
        return 0;
    }
    touchRegistered = true;
    return 1;
}

int SdlBackend::GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) {
    return touches.Read(touchHandle, count, inputs, recordSize);
}

int SdlBackend::CloseTouchInputHandle(std::intptr_t touchHandle) {
    return touches.Close(touchHandle);
}

int SdlBackend::ScreenToClient(WindowHandle window, Point* point) {
    if (window != MainWindow || point == nullptr) {
        return 0;
    }
    // Without a window the client is the whole 640 x 480 and points stay as they are.
    if (renderer != nullptr) {
        const SDL_Point client = renderer->WindowToClient(point->x, point->y);
        *point = Point{client.x, client.y};
    }
    return 1;
}

int SdlBackend::ShowDialog(int resourceId, DialogProc proc) {
    if (resourceId != IDD_SELECT_SCREEN) {
        return -1;
    }
    dialog = std::make_unique<ScreenDialogWindow>();
    const int result = dialog->Run(proc);
    dialog.reset();
    return result;
}

DialogControls* SdlBackend::Dialog(WindowHandle handle) {
    return handle == ScreenDialogWindow::Handle && dialog ? &dialog->Controls() : nullptr;
}

int SdlBackend::CheckDlgButton(WindowHandle handle, int id, int state) {
    DialogControls* controls = Dialog(handle);
    return controls != nullptr && controls->SetMark(id, state) ? 1 : 0;
}

int SdlBackend::IsDlgButtonChecked(WindowHandle handle, int id) {
    DialogControls* controls = Dialog(handle);
    return controls != nullptr ? controls->Mark(id) : BST_UNCHECKED;
}

int SdlBackend::CheckRadioButton(WindowHandle handle, int firstId, int lastId, int checkId) {
    DialogControls* controls = Dialog(handle);
    if (controls == nullptr) {
        return 0;
    }
    for (int id = firstId; id <= lastId; ++id) {
        controls->SetMark(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
    return 1;
}

int SdlBackend::SetDlgItemText(WindowHandle handle, int id, const char* text) {
    if (handle != ScreenDialogWindow::Handle || !dialog) {
        return 0;
    }
    return dialog->SetText(id, text) ? 1 : 0;
}

int SdlBackend::EndDialog(WindowHandle handle, int result) {
    if (handle != ScreenDialogWindow::Handle || !dialog) {
        return 0;
    }
    dialog->End(result);
    return 1;
}
