#include "platform/headless/HeadlessBackend.h"

#include "platform/audio/OggFile.h"
#include "platform/files/DataFiles.h"
#include "platform/files/PictureFile.h"
#include "platform/keys/PadMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr WindowHandle mainWindow = 1;
constexpr WindowHandle dialogWindow = 2;
// Where the simulated window's client area sits on the simulated screen, so that touch points
// really need ScreenToClient.
constexpr int windowOriginX = 200;
constexpr int windowOriginY = 100;
// Sound and sample buffer handles lie far from image handles and from each other, so that a handle
// passed to the wrong kind of call fails.
constexpr int SoundHandleBase = 1000000;
constexpr int SampleBufferHandleBase = 2000000;
// A whole number of frames per millisecond of the simulated clock keeps positions exact.
constexpr int MixerRate = 48000;
constexpr int MixerFramesPerMs = MixerRate / 1000;
constexpr int MixerStepMs = 60 * 1000; // a frame count that fits an int

double Seconds(int milliseconds) {
    return milliseconds / 1000.0;
}
constexpr int startButtonId = 1;

std::string Format(const char* name, double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %g", name, value);
    return text;
}

void SetCorners(DrawCall& call, float left, float top, float right, float bottom) {
    call.cornerX[0] = left;
    call.cornerY[0] = top;
    call.cornerX[1] = right;
    call.cornerY[1] = top;
    call.cornerX[2] = right;
    call.cornerY[2] = bottom;
    call.cornerX[3] = left;
    call.cornerY[3] = bottom;
}

} // namespace

HeadlessBackend::HeadlessBackend(unsigned randomSeed)
    : random(randomSeed), mixer(MixerRate, 0), mixedUntil(now) {
    std::fill(std::begin(keyPressTimes), std::end(keyPressTimes), -1);
}

HeadlessBackend::~HeadlessBackend() = default;

// --- script ------------------------------------------------------------------------------------

void HeadlessBackend::AdvanceMs(int milliseconds) {
    now += std::max(milliseconds, 0);
    KeepMixerTime();
}

void HeadlessBackend::SetKeyDown(int keyCode, bool down) {
    if (keyCode >= 0 && keyCode < 256) {
        if (down && keys[keyCode] == 0) {
            keyPressTimes[keyCode] = now;
        }
        keys[keyCode] = down ? 1 : 0;
    }
}

void HeadlessBackend::SetPadButtons(int bits) {
    padButtons = bits;
}
void HeadlessBackend::SetPadCount(int count) {
    padCount = count;
}

void HeadlessBackend::AddTouch(int id, int clientX, int clientY, unsigned flags) {
    pendingTouches.push_back({(clientX + windowOriginX) * 100, (clientY + windowOriginY) * 100, id, flags});
}

void HeadlessBackend::SetDigitizer(int caps) {
    digitizer = caps;
}
void HeadlessBackend::RequestClose() {
    closeRequested = true;
}
void HeadlessBackend::ScriptDialog(std::vector<int> presses) {
    dialogScript = std::move(presses);
}
void HeadlessBackend::FailTouchInfo(bool fail) {
    failTouchInfo = fail;
}
void HeadlessBackend::TypeText(const std::string& text) {
    if (textInput) {
        typedText += text;
    }
}
void HeadlessBackend::SetDecodeLatency(int frames) {
    decodeLatency = std::max(frames, 0);
}

// --- records -----------------------------------------------------------------------------------

std::string HeadlessBackend::ImagePath(int image) const {
    const Image* found = FindImage(image);
    return found == nullptr ? std::string() : found->path;
}

std::string HeadlessBackend::SoundPath(int sound) const {
    const auto found = soundRecords.find(sound);
    return found == soundRecords.end() ? std::string() : found->second.path;
}

int HeadlessBackend::LiveSoundCount() const {
    return static_cast<int>(soundRecords.size());
}
int HeadlessBackend::LiveSampleBufferCount() const {
    return sampleBuffers.Count();
}

int HeadlessBackend::SoundVolume(int sound) const {
    const auto found = soundRecords.find(sound);
    return found == soundRecords.end() ? -1 : found->second.volume;
}

int HeadlessBackend::DialogButtonState(int id) const {
    const auto found = dialogButtons.find(id);
    return found == dialogButtons.end() ? BST_UNCHECKED : found->second;
}

// --- start and frame ---------------------------------------------------------------------------

int HeadlessBackend::InitPlatform() {
    Record("InitPlatform");
    initialized = true;
    return 0;
}

int HeadlessBackend::ShutdownPlatform() {
    Record("ShutdownPlatform");
    initialized = false;
    images.clear();
    mixer.Clear();
    soundRecords.clear();
    sampleBuffers.Clear();
    return 0;
}

int HeadlessBackend::PumpMessages() {
    pumpCount += 1;
    onDemand.EndFrame();
    FinishDecodes();
    if (closeRequested) {
        return -1;
    }
    if (pendingTouches.empty()) {
        return 0;
    }
    std::vector<TouchInput> contacts = std::move(pendingTouches);
    pendingTouches.clear();
    // An unregistered window gets no touch messages at all.
    if (touchRegistered && hook != nullptr) {
        const std::intptr_t handle = nextTouchHandle++;
        const auto count = static_cast<std::uintptr_t>(contacts.size());
        touchMessages[handle] = std::move(contacts);
        hook(mainWindow, WM_TOUCH, count, handle);
    }
    return 0;
}

int HeadlessBackend::ClearScreen() {
    draws.clear();
    return 0;
}

int HeadlessBackend::PresentFrame() {
    presentedDraws = draws;
    ++presentCount;
    return 0;
}

int HeadlessBackend::SelectBackBuffer(int target) {
    Record(Format("SelectBackBuffer", target));
    return target == BackBuffer ? 0 : -1;
}

int HeadlessBackend::NowMilliseconds() {
    return now & 0x7FFFFFFF;
}

int HeadlessBackend::RandomUpTo(int max) {
    if (max <= 0) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, max)(random);
}

// --- window ------------------------------------------------------------------------------------

int HeadlessBackend::SetWindowed(int windowed) {
    Record(Format("SetWindowed", windowed));
    return 0;
}

int HeadlessBackend::SetWindowScale(double scaleX, double scaleY) {
    char text[96];
    std::snprintf(text, sizeof text, "SetWindowScale %g %g", scaleX, scaleY);
    Record(text);
    return 0;
}

int HeadlessBackend::SetWindowTitle(const char* title) {
    Record(std::string("SetWindowTitle ") + title);
    return 0;
}

int HeadlessBackend::SetWindowIcon(int resourceId) {
    Record(Format("SetWindowIcon", resourceId));
    return 0;
}

int HeadlessBackend::SetRunInBackground(int on) {
    Record(Format("SetRunInBackground", on));
    return 0;
}

int HeadlessBackend::SetLogEnabled(int on) {
    Record(Format("SetLogEnabled", on));
    return 0;
}

WindowHandle HeadlessBackend::GetMainWindow() {
    return initialized ? mainWindow : 0;
}

int HeadlessBackend::SetWindowHook(WindowHook newHook) {
    Record("SetWindowHook");
    hook = newHook;
    return 0;
}

// --- drawing -----------------------------------------------------------------------------------

int HeadlessBackend::SetTextStyle(int style) {
    Record(Format("SetTextStyle", style));
    return 0;
}

int HeadlessBackend::SetFilterMode(int mode) {
    filterMode = mode;
    return 0;
}

int HeadlessBackend::SetBlendMode(int mode, int param) {
    blendMode = mode;
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

int HeadlessBackend::SetDrawBrightness(int r, int g, int b) {
    brightR = std::clamp(r, 0, 255);
    brightG = std::clamp(g, 0, 255);
    brightB = std::clamp(b, 0, 255);
    return 0;
}

int HeadlessBackend::LoadImageFile(const char* path) {
    Image image{path, 0, 0};
    if (!ReadPictureFileSize(image.path, image.width, image.height)) {
        return -1;
    }
    const int handle = nextImage++;
    images[handle] = image;
    return handle;
}

int HeadlessBackend::LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth,
                                   int cellHeight, int* handles) {
    int width = 0;
    int height = 0;
    const bool fits = total > 0 && columns > 0 && rows > 0 && total <= columns * rows &&
                      ReadPictureFileSize(path, width, height) && columns * cellWidth <= width &&
                      rows * cellHeight <= height;
    for (int i = 0; i < total; ++i) {
        if (!fits) {
            handles[i] = -1;
            continue;
        }
        handles[i] = nextImage++;
        images[handles[i]] = Image{path, cellWidth, cellHeight};
    }
    return fits ? 0 : -1;
}

const HeadlessBackend::Image* HeadlessBackend::FindImage(int image) const {
    const auto found = images.find(image);
    return found == images.end() ? nullptr : &found->second;
}

int HeadlessBackend::LoadImageOnDemand(const char* path) {
    if (!DataFileExists(path)) {
        return -1;
    }
    const int handle = nextImage++;
    images[handle] = Image{path, 0, 0};
    onDemand.Add(handle, path);
    return handle;
}

int HeadlessBackend::PrefetchImage(int image) {
    if (FindImage(image) == nullptr) {
        return -1;
    }
    if (onDemand.Contains(image)) {
        WantImage(image);
    }
    return 0;
}

void HeadlessBackend::WantImage(int image) {
    if (onDemand.Want(image)) {
        decodeDue[image] = pumpCount + decodeLatency;
        FinishDecodes();
    }
}

void HeadlessBackend::FinishDecodes() {
    for (auto it = decodeDue.begin(); it != decodeDue.end();) {
        if (it->second > pumpCount) {
            ++it;
            continue;
        }
        const int handle = it->first;
        it = decodeDue.erase(it);
        Image& image = images[handle];
        onDemand.Finished(handle, ReadPictureFileSize(image.path, image.width, image.height));
    }
}

const HeadlessBackend::Image* HeadlessBackend::DrawableImage(int image) {
    const Image* found = FindImage(image);
    if (found == nullptr || !onDemand.Contains(image)) {
        return found;
    }
    WantImage(image);
    if (onDemand.StateOf(image) == OnDemandImages::State::Ready) {
        return found;
    }
    missedDraws += 1;
    return nullptr;
}

int HeadlessBackend::GetImageSize(int image, int* width, int* height) {
    if (FindImage(image) != nullptr && onDemand.Contains(image) &&
        onDemand.StateOf(image) != OnDemandImages::State::Ready) {
        WantImage(image);
        decodeDue[image] = pumpCount;
        FinishDecodes();
    }
    const Image* found = FindImage(image);
    if (found == nullptr) {
        return -1;
    }
    *width = found->width;
    *height = found->height;
    return 0;
}

DrawCall HeadlessBackend::StateDraw(DrawCall::Kind kind) const {
    DrawCall call;
    call.kind = kind;
    call.blendMode = blendMode;
    call.blendParam = blendParam;
    call.brightR = brightR;
    call.brightG = brightG;
    call.brightB = brightB;
    call.filterMode = filterMode;
    return call;
}

int HeadlessBackend::DrawImage(int x, int y, int image, int transparent) {
    const Image* found = DrawableImage(image);
    if (found == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::Image);
    call.image = image;
    call.x = x;
    call.y = y;
    call.transparent = transparent;
    SetCorners(call, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + found->width),
               static_cast<float>(y + found->height));
    draws.push_back(call);
    return 0;
}

int HeadlessBackend::DrawImageRotated(double x, double y, double scale, double angle, int image,
                                      int transparent, int flip) {
    const Image* found = DrawableImage(image);
    if (found == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::ImageRotated);
    call.image = image;
    call.x = x;
    call.y = y;
    call.scale = scale;
    call.angle = angle;
    call.transparent = transparent;
    call.flip = flip;
    const double halfWidth = found->width * scale / 2.0;
    const double halfHeight = found->height * scale / 2.0;
    const double offsetsX[4] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    const double offsetsY[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    for (int i = 0; i < 4; ++i) {
        call.cornerX[i] =
            static_cast<float>(x + offsetsX[i] * std::cos(angle) - offsetsY[i] * std::sin(angle));
        call.cornerY[i] =
            static_cast<float>(y + offsetsX[i] * std::sin(angle) + offsetsY[i] * std::cos(angle));
    }
    draws.push_back(call);
    return 0;
}

int HeadlessBackend::DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) {
    if (DrawableImage(image) == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::Quad);
    call.image = image;
    call.x = xs[0];
    call.y = ys[0];
    call.transparent = transparent;
    std::copy(xs, xs + 4, call.cornerX);
    std::copy(ys, ys + 4, call.cornerY);
    draws.push_back(call);
    return 0;
}

int HeadlessBackend::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    DrawCall call = StateDraw(DrawCall::Kind::Rectangle);
    call.x = x1;
    call.y = y1;
    call.color = color;
    call.filled = filled != 0;
    SetCorners(call, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2));
    draws.push_back(call);
    return 0;
}

int HeadlessBackend::DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    DrawCall call = StateDraw(DrawCall::Kind::Text);
    call.x = x;
    call.y = y;
    call.color = color;
    call.edgeColor = edgeColor;
    call.text = text == nullptr ? "" : text;
    SetCorners(call, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
               static_cast<float>(y));
    draws.push_back(call);
    return 0;
}

// --- sound -------------------------------------------------------------------------------------

void HeadlessBackend::KeepMixerTime() {
    while (mixedUntil < now) {
        const int step = std::min(now - mixedUntil, MixerStepMs);
        mixer.Advance(step * MixerFramesPerMs, Seconds(mixedUntil));
        mixedUntil += step;
    }
}

int HeadlessBackend::LoadSound(const char* path, int buffers) {
    return LoadSoundStretched(path, buffers, StretchPart{});
}

// A stretched part lasts its length over the rate, to the frame, as on the real backend.
int HeadlessBackend::LoadSoundStretched(const char* path, int buffers, const StretchPart& part) {
    std::vector<std::uint8_t> bytes;
    OggInfo info;
    int handle = -1;
    // The samples would only be thrown away: the length is all the mixer needs to keep time.
    if (ReadDataFile(path, bytes) && ProbeOgg(bytes, info, path)) {
        if (loadSeconds > 0) {
            info.frames = std::min(info.frames, PartialLoadFrames(info, loadSeconds));
        }
        const auto frames = static_cast<std::int64_t>(
            StretchedLength(static_cast<std::size_t>(info.FramesAt(MixerRate)), MixerRate, part));
        const int added = mixer.AddUnheard(frames, buffers);
        if (added >= 0) {
            handle = added + SoundHandleBase;
            soundRecords[handle] = SoundRecord{.path = path};
        }
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Load, .handle = handle, .timeMs = now});
    return handle;
}

int HeadlessBackend::StartSound(int sound, int playType, int fromTop) {
    if (mixer.Start(sound - SoundHandleBase, playType, fromTop, Seconds(now)) != 0) {
        return -1;
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Start,
                                     .handle = sound,
                                     .playType = playType,
                                     .fromTop = fromTop,
                                     .timeMs = now});
    return 0;
}

int HeadlessBackend::HaltSound(int sound) {
    if (mixer.Halt(sound - SoundHandleBase, Seconds(now)) != 0) {
        return -1;
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Halt, .handle = sound, .timeMs = now});
    return 0;
}

int HeadlessBackend::IsSoundPlaying(int sound) {
    return mixer.IsPlaying(sound - SoundHandleBase);
}

int HeadlessBackend::SetSoundVolume(int sound, int volume) {
    if (mixer.SetVolume(sound - SoundHandleBase, volume) != 0) {
        return -1;
    }
    soundRecords[sound].volume = std::clamp(volume, 0, 255);
    soundEvents.push_back(
        SoundEvent{.kind = SoundEvent::Kind::Volume, .handle = sound, .volume = volume, .timeMs = now});
    return 0;
}

int HeadlessBackend::SoundPositionMs(int sound) {
    return mixer.PositionMs(sound - SoundHandleBase, Seconds(now));
}

int HeadlessBackend::DeleteSound(int sound) {
    if (mixer.Delete(sound - SoundHandleBase) != 0) {
        return -1;
    }
    soundRecords.erase(sound);
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Delete, .handle = sound, .timeMs = now});
    return 0;
}

int HeadlessBackend::LoadSampleBuffer(const char* path) {
    std::vector<std::uint8_t> bytes;
    auto pcm = std::make_shared<OggPcm>();
    if (!ReadDataFile(path, bytes) || !DecodeOgg(bytes, *pcm, path, loadSeconds)) {
        return -1;
    }
    return sampleBuffers.Add(std::move(pcm)) + SampleBufferHandleBase;
}

int HeadlessBackend::ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return sampleBuffers.Read(buffer - SampleBufferHandleBase, index, channel1, channel2);
}

int HeadlessBackend::SampleRate(int buffer) {
    return sampleBuffers.Rate(buffer - SampleBufferHandleBase);
}

int HeadlessBackend::DeleteSampleBuffer(int buffer) {
    return sampleBuffers.Delete(buffer - SampleBufferHandleBase);
}

// Loads here stay synchronous whatever is asked, so that a run replays exactly.
int HeadlessBackend::SetAsyncLoading(int) {
    return 0;
}

int HeadlessBackend::SetLoadSeconds(int seconds) {
    loadSeconds = std::max(seconds, 0);
    return 0;
}

int HeadlessBackend::PendingAsyncLoads() {
    return 0;
}

int HeadlessBackend::AsyncLoadProgress() {
    return 1000;
}

// --- input -------------------------------------------------------------------------------------

int HeadlessBackend::GetAllKeyStates(unsigned char states[256]) {
    std::copy(keys, keys + 256, states);
    return 0;
}

int HeadlessBackend::GetPadCount() {
    return padCount;
}

int HeadlessBackend::KeyPressTimeMs(int keyCode) {
    return keyPressTimes[keyCode];
}

int HeadlessBackend::SetTextInput(int on) {
    textInput = on != 0;
    typedText.clear();
    return 0;
}

std::string HeadlessBackend::TakeTypedText() {
    std::string taken;
    taken.swap(typedText);
    return taken;
}

int HeadlessBackend::GetPadState(int selector) {
    int bits = 0;
    if ((selector & 0x1000) != 0) {
        bits |= PadBitsFromKeys(keys);
    }
    if ((selector & 0x0FFF) == 1) {
        bits |= padButtons;
    }
    return bits;
}

// --- operating system --------------------------------------------------------------------------

void HeadlessBackend::ShowMessageBox(const char* text, const char* caption) {
    messageBoxes.push_back({text, caption});
    std::fprintf(stderr, "[%s] %s\n", caption, text);
}

void HeadlessBackend::Sleep(int milliseconds) {
    sleeps.push_back(milliseconds);
    AdvanceMs(milliseconds);
}

void HeadlessBackend::ExitProgram(int code) {
    exitCode = code;
    Record(Format("ExitProgram", code));
    throw HeadlessExit{code};
}

int HeadlessBackend::GetSystemMetrics(int index) {
    return index == SM_DIGITIZER ? digitizer : 0;
}

int HeadlessBackend::RegisterTouchWindow(WindowHandle window, int flags) {
    Record(Format("RegisterTouchWindow", flags));
    if (window != mainWindow || !initialized) {
        return 0;
    }
    touchRegistered = true;
    return 1;
}

int HeadlessBackend::GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs,
                                       int recordSize) {
    const auto found = touchMessages.find(touchHandle);
    if (failTouchInfo || found == touchMessages.end() || recordSize != static_cast<int>(sizeof(TouchInput)) ||
        count < 0) {
        return 0;
    }
    const int available = static_cast<int>(found->second.size());
    std::copy_n(found->second.begin(), std::min(count, available), inputs);
    return 1;
}

int HeadlessBackend::CloseTouchInputHandle(std::intptr_t touchHandle) {
    return touchMessages.erase(touchHandle) == 1 ? 1 : 0;
}

int HeadlessBackend::ScreenToClient(WindowHandle window, Point* point) {
    if (window != mainWindow) {
        return 0;
    }
    point->x -= windowOriginX;
    point->y -= windowOriginY;
    return 1;
}

int HeadlessBackend::ShowDialog(int resourceId, DialogProc proc) {
    Record(Format("ShowDialog", resourceId));
    if (resourceId != IDD_SELECT_SCREEN || proc == nullptr) {
        return -1;
    }
    dialogShown = true;
    dialogEnded = false;
    dialogResult = 0;
    dialogButtons.clear();
    dialogTexts.clear();
    proc(dialogWindow, WM_INITDIALOG, 0, 0);
    std::vector<int> presses = dialogScript;
    presses.push_back(startButtonId);
    for (int press : presses) {
        if (dialogEnded) {
            break;
        }
        if (press == DialogCloseBox) {
            proc(dialogWindow, WM_CLOSE, 0, 0);
        } else {
            proc(dialogWindow, WM_COMMAND, static_cast<std::uintptr_t>(press), 0);
        }
    }
    return dialogEnded ? dialogResult : -1;
}

int HeadlessBackend::CheckDlgButton(WindowHandle dialog, int id, int state) {
    if (dialog != dialogWindow) {
        return 0;
    }
    dialogButtons[id] = state;
    return 1;
}

int HeadlessBackend::IsDlgButtonChecked(WindowHandle dialog, int id) {
    return dialog == dialogWindow ? DialogButtonState(id) : BST_UNCHECKED;
}

int HeadlessBackend::CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId) {
    if (dialog != dialogWindow) {
        return 0;
    }
    for (int id = firstId; id <= lastId; ++id) {
        dialogButtons[id] = id == checkId ? BST_CHECKED : BST_UNCHECKED;
    }
    return 1;
}

int HeadlessBackend::SetDlgItemText(WindowHandle dialog, int id, const char* text) {
    if (dialog != dialogWindow) {
        return 0;
    }
    dialogTexts[id] = text;
    return 1;
}

std::string HeadlessBackend::DialogText(int id) const {
    const auto found = dialogTexts.find(id);
    return found == dialogTexts.end() ? std::string() : found->second;
}

int HeadlessBackend::EndDialog(WindowHandle dialog, int result) {
    if (dialog != dialogWindow) {
        return 0;
    }
    dialogEnded = true;
    dialogResult = result;
    return 1;
}
