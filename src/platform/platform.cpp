#include "platform/platform.h"

#include "platform/backend.h"
#include "platform/files/DataFiles.h"
#include "platform/files/GameFolders.h"
#include "platform/files/IniFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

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

void InstallBackend(std::unique_ptr<Backend> backend) {
    installedBackend = std::move(backend);
}

Backend* CurrentBackend() {
    return installedBackend.get();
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
    return Current().ClearScreen();
}
int PresentFrame() {
    return Current().PresentFrame();
}
int SelectBackBuffer(int target) {
    return Current().SelectBackBuffer(target);
}
int NowMilliseconds() {
    return Current().NowMilliseconds();
}
int RandomUpTo(int max) {
    return Current().RandomUpTo(max);
}

int SetWindowed(int windowed) {
    return Current().SetWindowed(windowed);
}
int SetWindowScale(double scaleX, double scaleY) {
    return Current().SetWindowScale(scaleX, scaleY);
}
int SetWindowTitle(const char* title) {
    return Current().SetWindowTitle(title);
}
int SetWindowIcon(int resourceId) {
    return Current().SetWindowIcon(resourceId);
}
int SetRunInBackground(int on) {
    return Current().SetRunInBackground(on);
}
int SetLogEnabled(int on) {
    return Current().SetLogEnabled(on);
}
WindowHandle GetMainWindow() {
    return Current().GetMainWindow();
}
int SetWindowHook(WindowHook hook) {
    return Current().SetWindowHook(hook);
}

int SetTextStyle(int style) {
    return Current().SetTextStyle(style);
}
int SetFilterMode(int mode) {
    return Current().SetFilterMode(mode);
}
int SetBlendMode(int mode, int param) {
    return Current().SetBlendMode(mode, param);
}
int SetDrawBrightness(int r, int g, int b) {
    return Current().SetDrawBrightness(r, g, b);
}

unsigned MakeColor(int r, int g, int b) {
    const auto channel = [](int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

int LoadImageFile(const char* path, int flags) {
    const std::string diskPath = ToDiskPath(path);
    if ((flags & ImageOnDemand) != 0) {
        return Current().LoadImageOnDemand(diskPath.c_str());
    }
    return Current().LoadImageFile(diskPath.c_str());
}

int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                  int* handles, int) {
    return Current().LoadImageGrid(ToDiskPath(path).c_str(), total, columns, rows, cellWidth, cellHeight,
                                   handles);
}

int GetImageSize(int image, int* width, int* height) {
    return Current().GetImageSize(image, width, height);
}
int PrefetchImage(int image) {
    return Current().PrefetchImage(image);
}
int DrawImage(int x, int y, int image, int transparent) {
    return Current().DrawImage(x, y, image, transparent);
}

int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent, int flip) {
    return Current().DrawImageRotated(x, y, scale, angle, image, transparent, flip);
}

int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                  int transparent) {
    const float xs[4] = {x1, x2, x3, x4};
    const float ys[4] = {y1, y2, y3, y4};
    return Current().DrawImageQuad(xs, ys, image, transparent);
}

int DrawImageQuadInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                     int transparent) {
    return DrawImageQuad(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                         static_cast<float>(y2), static_cast<float>(x3), static_cast<float>(y3),
                         static_cast<float>(x4), static_cast<float>(y4), image, transparent);
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    return Current().DrawRectangle(x1, y1, x2, y2, color, filled);
}

int DrawTextAt(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    return Current().DrawText(x, y, text, color, edgeColor);
}

int DrawFormattedTextAt(int x, int y, unsigned color, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return -1;
    }
    return Current().DrawText(x, y, text, color, 0);
}

int LoadSound(const char* path, int buffers, int) {
    return Current().LoadSound(ToDiskPath(path).c_str(), buffers);
}
int LoadSoundStretched(const char* path, int buffers, double rate, int fromMs, int lengthMs) {
    if (!(rate >= 0.25 && rate <= 4.0)) {
        return -1; // no stretcher makes music of such a rate
    }
    return Current().LoadSoundStretched(ToDiskPath(path).c_str(), buffers,
                                        StretchPart{rate, fromMs, lengthMs});
}
int StartSound(int sound, int playType, int fromTop) {
    return Current().StartSound(sound, playType, fromTop);
}
int HaltSound(int sound) {
    return Current().HaltSound(sound);
}
int IsSoundPlaying(int sound) {
    return Current().IsSoundPlaying(sound);
}
int SetSoundVolume(int sound, int volume) {
    return Current().SetSoundVolume(sound, volume);
}
int SoundPositionMs(int sound) {
    return Current().SoundPositionMs(sound);
}
int DeleteSound(int sound) {
    return Current().DeleteSound(sound);
}
int LoadSampleBuffer(const char* path) {
    return Current().LoadSampleBuffer(ToDiskPath(path).c_str());
}

int ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return Current().ReadSample(buffer, index, channel1, channel2);
}

int SampleRate(int buffer) {
    return Current().SampleRate(buffer);
}
int DeleteSampleBuffer(int buffer) {
    return Current().DeleteSampleBuffer(buffer);
}

int IsKeyDown(int keyCode) {
    unsigned char states[256] = {};
    if (keyCode < 0 || keyCode > 255 || Current().GetAllKeyStates(states) != 0) {
        return 0;
    }
    return states[keyCode] != 0 ? 1 : 0;
}

int GetAllKeyStates(unsigned char states[256]) {
    return Current().GetAllKeyStates(states);
}
int KeyPressTimeMs(int keyCode) {
    return keyCode < 0 || keyCode > 255 ? -1 : Current().KeyPressTimeMs(keyCode);
}
int SetTextInput(int on) {
    return Current().SetTextInput(on);
}
std::string TakeTypedText() {
    return Current().TakeTypedText();
}
int GetPadCount() {
    return Current().GetPadCount();
}
int GetPadState(int selector) {
    return Current().GetPadState(selector);
}

int SetAsyncLoading(int on) {
    return Current().SetAsyncLoading(on);
}
int SetLoadSeconds(int seconds) {
    return Current().SetLoadSeconds(seconds);
}
int PendingAsyncLoads() {
    return Current().PendingAsyncLoads();
}
int AsyncLoadProgress() {
    return Current().AsyncLoadProgress();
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
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    const std::string diskPath = ToDiskPath(path);
    bool listed = false;
    // The player's folder first: of two entries with one name, the player's stands.
    for (const std::string& root : GameFolderRoots(diskPath)) {
        std::error_code error;
        std::filesystem::directory_iterator it(InGameFolder(root, diskPath), error);
        if (error) {
            continue;
        }
        listed = true;
        const std::size_t before = entries.size();
        for (const std::filesystem::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            const auto end = entries.begin() + static_cast<std::ptrdiff_t>(before);
            if (std::none_of(entries.begin(), end,
                             [&name](const DirectoryEntry& e) { return e.name == name; })) {
                std::error_code typeError;
                entries.push_back({name, entry.is_directory(typeError)});
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return listed;
}

void ShowMessageBox(const char* text, const char* caption) {
    Current().ShowMessageBox(text, caption);
}
void Sleep(int milliseconds) {
    Current().Sleep(milliseconds);
}
void ExitProgram(int code) {
    Current().ExitProgram(code);
    std::abort(); // a backend's ExitProgram never returns
}

int GetSystemMetrics(int index) {
    return Current().GetSystemMetrics(index);
}
int RegisterTouchWindow(WindowHandle window, int flags) {
    return Current().RegisterTouchWindow(window, flags);
}

int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) {
    return Current().GetTouchInputInfo(touchHandle, count, inputs, recordSize);
}

int CloseTouchInputHandle(std::intptr_t touchHandle) {
    return Current().CloseTouchInputHandle(touchHandle);
}
int ScreenToClient(WindowHandle window, Point* point) {
    return Current().ScreenToClient(window, point);
}

int ShowDialog(int resourceId, DialogProc proc) {
    return Current().ShowDialog(resourceId, proc);
}
int CheckDlgButton(WindowHandle dialog, int id, int state) {
    return Current().CheckDlgButton(dialog, id, state);
}
int IsDlgButtonChecked(WindowHandle dialog, int id) {
    return Current().IsDlgButtonChecked(dialog, id);
}

int CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId) {
    return Current().CheckRadioButton(dialog, firstId, lastId, checkId);
}

int EndDialog(WindowHandle dialog, int result) {
    return Current().EndDialog(dialog, result);
}

int SetDlgItemText(WindowHandle dialog, int id, const char* text) {
    return Current().SetDlgItemText(dialog, id, text == nullptr ? "" : text);
}
