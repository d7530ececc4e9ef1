/*
 * Gives the game plain functions and passes nearly all of them to one installed backend, reached
 * through Current() and its Video, Audio, Input and System parts. InstallBackend has to run first,
 * since Current() aborts when there is none; colour mixing, the ini file calls and the folder
 * calls do not go through it. Paths of images, sounds, samples and ini files pass through
 * ToDiskPath here, so the backend receives disk paths. The rest is small adaptation at the border:
 * range checks, null texts, packed arguments and results turned into ints.
 */
#include "platform/platform.h"

#include "platform/backend.h"
#include "platform/files/DataFiles.h"
#include "platform/files/IniFile.h"
#include "platform/keys/PadMapping.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// PadInputKeyAndPad1, 0x1001, is this bit plus joypad selector 1.
constexpr int KeyboardSelector = 0x1000; // of GetPadState; the rest of the selector names a joypad

std::unique_ptr<Backend> installedBackend;

// Every call needs a backend; running without one is a programming error, reported loudly.
Backend& Current() {
    if (!installedBackend) {
        std::fprintf(stderr, "platform: no backend installed\n");
        std::abort();
    }
    return *installedBackend;
}

} // namespace

// Assigning destroys the backend installed before, so references taken from it must not be used
// afterwards; an empty pointer leaves none installed and Current() then aborts.
void InstallBackend(std::unique_ptr<Backend> backend) {
    installedBackend = std::move(backend);
}

// Unlike Current(), this returns null when nothing is installed, so callers can test for a
// backend; ownership stays here.
Backend* CurrentBackend() {
    return installedBackend.get();
}

int SetRenderer(const char* wish) {
    return Current().Video().SetRenderer(wish == nullptr ? "" : wish);
}
int InitPlatform() {
    return Current().InitPlatform();
}
int ShutdownPlatform() {
    return Current().ShutdownPlatform();
}
int PumpMessages() {
    return Current().PumpMessages();
}
int ClearScreen() {
    return Current().Video().ClearScreen();
}
int PresentFrame() {
    return Current().Video().PresentFrame();
}
int SelectBackBuffer(int target) {
    return Current().Video().SelectBackBuffer(target);
}
int NowMilliseconds() {
    return Current().System().NowMilliseconds();
}
int RandomUpTo(int max) {
    return Current().System().RandomUpTo(max);
}

int SetWindowed(int windowed) {
    return Current().Video().SetWindowed(windowed);
}
int SetWindowScale(double scaleX, double scaleY) {
    return Current().Video().SetWindowScale(scaleX, scaleY);
}
int SetWindowTitle(const char* title) {
    return Current().Video().SetWindowTitle(title);
}
int SetWindowIcon(int resourceId) {
    return Current().Video().SetWindowIcon(resourceId);
}
int SetRunInBackground(int on) {
    return Current().Video().SetRunInBackground(on);
}
int SetLogEnabled(int on) {
    return Current().System().SetLogEnabled(on);
}
WindowHandle GetMainWindow() {
    return Current().Video().GetMainWindow();
}
int SetWindowHook(WindowHook hook) {
    return Current().Input().SetWindowHook(hook);
}

int SetTextStyle(int style) {
    return Current().Video().SetTextStyle(style);
}
int SetFilterMode(int mode) {
    return Current().Video().SetFilterMode(mode);
}
int SetBlendMode(int mode, int param) {
    return Current().Video().SetBlendMode(mode, param);
}
int SetDrawBrightness(int r, int g, int b) {
    return Current().Video().SetDrawBrightness(r, g, b);
}

// Packs as 0xRRGGBB. Clamping comes before the shifts, as a value over 255 would spill into the
// next channel and a negative one would set high bits: (300, 128, -5) gives 0xFF8000.
unsigned MakeColor(int r, int g, int b) {
    const auto channel = [](int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

int LoadImageFile(const char* path, int flags) {
    // The converted path lives in a local so that c_str() stays valid through whichever call
    // follows.
    const std::string diskPath = ToDiskPath(path);
    if ((flags & ImageOnDemand) != 0) {
        return Current().Video().LoadImageOnDemand(diskPath.c_str());
    }
    return Current().Video().LoadImageFile(diskPath.c_str());
}

int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                  int* handles, int) {
    // The temporary path lasts until the whole call is done. The unnamed flags argument is
    // ignored, so ImageOnDemand has no effect on grids.
    return Current().Video().LoadImageGrid(ToDiskPath(path).c_str(), total, columns, rows, cellWidth,
                                           cellHeight, handles);
}

int GetImageSize(int image, int* width, int* height) {
    return Current().Video().GetImageSize(image, width, height);
}
int PrefetchImage(int image) {
    return Current().Video().PrefetchImage(image);
}
int DrawImage(int x, int y, int image, int transparent) {
    return Current().Video().DrawImage(x, y, image, transparent);
}

int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent, int flip) {
    return Current().Video().DrawImageRotated(x, y, scale, angle, image, transparent, flip);
}

int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                  int transparent) {
    // Corner i is (xs[i], ys[i]), in the order the corners were given; the backend takes the two
    // arrays instead of eight numbers.
    const float xs[4] = {x1, x2, x3, x4};
    const float ys[4] = {y1, y2, y3, y4};
    return Current().Video().DrawImageQuad(xs, ys, image, transparent);
}

int DrawImageQuadInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                     int transparent) {
    return DrawImageQuad(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                         static_cast<float>(y2), static_cast<float>(x3), static_cast<float>(y3),
                         static_cast<float>(x4), static_cast<float>(y4), image, transparent);
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    return Current().Video().DrawRectangle(x1, y1, x2, y2, color, filled);
}

int DrawTextAt(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    return Current().Video().DrawText(x, y, text, color, edgeColor);
}

int DrawFormattedTextAt(int x, int y, unsigned color, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // A result longer than 1023 characters is cut to fit and still drawn, since vsnprintf then
    // returns the full length, not a negative number. The -1 below is for a formatting error.
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return -1;
    }
    return Current().Video().DrawText(x, y, text, color, 0);
}

int LoadSound(const char* path, int buffers, int) {
    return Current().Audio().LoadSound(ToDiskPath(path).c_str(), buffers);
}
int LoadSoundStretched(const char* path, int buffers, double rate, int fromMs, int lengthMs) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too; 0.25 and 4.0 themselves pass. The check comes before the path is touched.
    if (!(rate >= 0.25 && rate <= 4.0)) {
        return -1; // no stretcher makes music of such a rate
    }
    return Current().Audio().LoadSoundStretched(ToDiskPath(path).c_str(), buffers,
                                                StretchPart{rate, fromMs, lengthMs});
}
int StartSound(int sound, int playType, int fromTop) {
    return Current().Audio().StartSound(sound, playType, fromTop);
}
int HaltSound(int sound) {
    return Current().Audio().HaltSound(sound);
}
int IsSoundPlaying(int sound) {
    return Current().Audio().IsSoundPlaying(sound);
}
int SetSoundVolume(int sound, int volume) {
    return Current().Audio().SetSoundVolume(sound, volume);
}
int SoundPositionMs(int sound) {
    return Current().Audio().SoundPositionMs(sound);
}
int DeleteSound(int sound) {
    return Current().Audio().DeleteSound(sound);
}
int LoadSampleBuffer(const char* path) {
    return Current().Audio().LoadSampleBuffer(ToDiskPath(path).c_str());
}

int ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return Current().Audio().ReadSample(buffer, index, channel1, channel2);
}

int SampleRate(int buffer) {
    return Current().Audio().SampleRate(buffer);
}
int DeleteSampleBuffer(int buffer) {
    return Current().Audio().DeleteSampleBuffer(buffer);
}

int IsKeyDown(int keyCode) {
    unsigned char states[KeyCodeCount] = {};
    // The range is tested first, so a bad code never reaches the array or the backend. A failed
    // read counts as not down.
    if (keyCode < 0 || keyCode >= KeyCodeCount || Current().Input().GetAllKeyStates(states) != 0) {
        return 0;
    }
    return states[keyCode] != 0 ? 1 : 0;
}

int GetAllKeyStates(unsigned char states[KeyCodeCount]) {
    return Current().Input().GetAllKeyStates(states);
}
int KeyPressTimeMs(int keyCode) {
    // A code outside the table gives -1, the same answer as a key not yet pressed.
    return keyCode < 0 || keyCode >= KeyCodeCount ? -1 : Current().Input().KeyPressTimeMs(keyCode);
}
int SetTextInput(int on) {
    return Current().Input().SetTextInput(on);
}
std::string TakeTypedText() {
    return Current().Input().TakeTypedText();
}
int GetPadCount() {
    return Current().Input().GetPadCount();
}
int GetPadDeviceCount() {
    return Current().Input().Pads().Count();
}
bool GetPadDevice(int device, std::string& guid, std::string& name) {
    // guid and name are written only when the device exists. They are copied, so the caller keeps
    // no pointer into the device list, which changes as controllers come and go.
    const PadDeviceInfo* info = Current().Input().Pads().Info(device);
    if (info == nullptr) {
        return false;
    }
    guid = info->guid;
    name = info->name;
    return true;
}
int IsPadControlDown(int device, int control) {
    return Current().Input().Pads().Down(device, control) ? 1 : 0;
}
int PadControlPressTimeMs(int device, int control) {
    return Current().Input().Pads().PressTimeMs(device, control);
}
int FirstPadControlPressed(int* device, int* control) {
    // Both pointers are dereferenced without a test, so they must not be null.
    return Current().Input().Pads().FirstPressed(*device, *control) ? 1 : 0;
}
std::vector<PadEvent> PadEventsOfFrame() {
    // FrameEvents() returns a reference whose contents change with the next frame; the vector
    // returned here is the caller's own copy.
    return Current().Input().Pads().FrameEvents();
}
// The keyboard's part is read from the frame's keys, so every reader sees the same keyboard.
int GetPadState(int selector) {
    int bits = 0;
    if ((selector & KeyboardSelector) != 0) {
        unsigned char states[KeyCodeCount] = {};
        Current().Input().GetAllKeyStates(states);
        // Holding Down and Z sets bits 0 and 4, which is 17.
        bits |= PadBitsFromKeys(states);
    }
    // The keyboard bit is removed before the joypad is asked: 0x1001 becomes 1. The two sources
    // are ORed, so a direction held on either counts.
    return bits | Current().Input().JoypadBits(selector & ~KeyboardSelector);
}

int SetAsyncLoading(int on) {
    return Current().Audio().SetAsyncLoading(on);
}
int SetLoadSeconds(int seconds) {
    return Current().Audio().SetLoadSeconds(seconds);
}
int PendingAsyncLoads() {
    return Current().Audio().PendingAsyncLoads();
}
int AsyncLoadProgress() {
    return Current().Audio().AsyncLoadProgress();
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path) {
    return ReadIniInt(ToDiskPath(path), section, key, defaultValue);
}

std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    const char* path) {
    return ReadIniString(ToDiskPath(path), section, key, defaultValue);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path) {
    return WriteIniString(ToDiskPath(path), section, key, value) ? 1 : 0;
}

std::string GetCurrentDirectoryPath() {
    std::error_code error;
    // The error_code overload reports failure without throwing, for instance when the working
    // directory has been removed; the caller then gets an empty string.
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries) {
    // The path goes on as given, without ToDiskPath; FolderStamp does the same.
    return ListGameFolder(path, entries);
}
std::string FolderStamp(const char* path) {
    return GameFolderStamp(path);
}

void ShowMessageBox(const char* text, const char* caption) {
    Current().System().ShowMessageBox(text, caption);
}
void Sleep(int milliseconds) {
    Current().System().Sleep(milliseconds);
}

void WaitForFrame(int milliseconds) {
    // The backend itself takes this wait, not its System part as in Sleep, since key presses have
    // to be collected during it.
    Current().WaitForFrame(milliseconds);
}
void ExitProgram(int code) {
    Current().System().ExitProgram(code);
    // The function is declared noreturn, so coming back to the caller would be undefined
    // behaviour; abort rules that out.
    std::abort(); // a backend's ExitProgram never returns
}

int GetSystemMetrics(int index) {
    return Current().Input().GetSystemMetrics(index);
}
int RegisterTouchWindow(WindowHandle window, int flags) {
    return Current().Input().RegisterTouchWindow(window, flags);
}

int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) {
    return Current().Input().GetTouchInputInfo(touchHandle, count, inputs, recordSize);
}

int CloseTouchInputHandle(std::intptr_t touchHandle) {
    return Current().Input().CloseTouchInputHandle(touchHandle);
}
int ScreenToClient(WindowHandle window, Point* point) {
    return Current().Video().ScreenToClient(window, point);
}

int ShowDialog(int resourceId, DialogProc proc) {
    return Current().System().ShowDialog(resourceId, proc);
}
int CheckDlgButton(WindowHandle dialog, int id, int state) {
    return Current().System().CheckDlgButton(dialog, id, state);
}
int IsDlgButtonChecked(WindowHandle dialog, int id) {
    return Current().System().IsDlgButtonChecked(dialog, id);
}

// Goes over the ids from firstId to lastId inclusive and checks one while clearing the rest: for
// 10 to 12 with 11, the states sent are unchecked, checked, unchecked. A checkId outside the range
// clears the whole group, and a firstId above lastId touches nothing and returns 0.
int CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId) {
    int done = 0;
    for (int id = firstId; id <= lastId; ++id) {
        // The results are ORed, so a non-zero result for one id is enough for a non-zero return.
        done |= Current().System().CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
    return done;
}

int EndDialog(WindowHandle dialog, int result) {
    return Current().System().EndDialog(dialog, result);
}

int SetDlgItemText(WindowHandle dialog, int id, const char* text) {
    // Null clears the control's text through an empty string.
    return Current().System().SetDlgItemText(dialog, id, text == nullptr ? "" : text);
}
