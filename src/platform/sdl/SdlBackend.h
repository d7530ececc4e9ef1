#pragma once
// The real machine: an SDL window and renderer, SDL_ttf text, our mixer on the SDL audio device,
// keyboard, joypad and touch through SDL, and the window-style dialog as an SDL window.
#include "platform/audio/SampleBufferStore.h"
#include "platform/backend.h"
#include "platform/keys/TouchTable.h"
#include "platform/sdl/TickClock.h"
#include "platform/sdl/audio/AudioOutput.h"
#include "platform/sdl/audio/BackgroundSounds.h"
#include "platform/sdl/audio/PcmCache.h"
#include "platform/sdl/dialog/ScreenDialogWindow.h"
#include "platform/sdl/input/Joypad.h"
#include "platform/sdl/text/TextCache.h"
#include "platform/sdl/video/ImageStore.h"
#include "platform/sdl/video/Renderer.h"
#include "platform/sdl/video/RendererChoice.h"

#include <array>
#include <memory>
#include <random>
#include <string>

class SdlBackend : public Backend {
public:
    static constexpr WindowHandle MainWindow = 1;

    SdlBackend();
    ~SdlBackend() override;

    // The last presented frame as a 640 x 480 PNG.
    bool SaveScreenshot(const std::string& path);

    int InitPlatform() override;
    int ShutdownPlatform() override;
    int PumpMessages() override;
    int ClearScreen() override;
    int PresentFrame() override;
    int SelectBackBuffer(int target) override;
    int NowMilliseconds() override;
    int RandomUpTo(int max) override;

    int SetWindowed(int windowed) override;
    int SetWindowScale(double scaleX, double scaleY) override;
    int SetWindowTitle(const char* title) override;
    int SetWindowIcon(int resourceId) override;
    int SetRunInBackground(int on) override;
    int SetLogEnabled(int on) override;
    WindowHandle GetMainWindow() override;
    int SetWindowHook(WindowHook hook) override;

    int SetTextStyle(int style) override;
    int SetFilterMode(int mode) override;
    int SetBlendMode(int mode, int param) override;
    int SetDrawBrightness(int r, int g, int b) override;
    int LoadImageFile(const char* path) override;
    int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles) override;
    int LoadImageOnDemand(const char* path) override;
    int PrefetchImage(int image) override;
    int GetImageSize(int image, int* width, int* height) override;
    int DrawImage(int x, int y, int image, int transparent) override;
    int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                         int flip) override;
    int DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) override;
    int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) override;
    int DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) override;

    int LoadSound(const char* path, int buffers) override;
    int LoadSoundStretched(const char* path, int buffers, const StretchPart& part) override;
    int StartSound(int sound, int playType, int fromTop) override;
    int HaltSound(int sound) override;
    int IsSoundPlaying(int sound) override;
    int SetSoundVolume(int sound, int volume) override;
    int SoundPositionMs(int sound) override;
    int DeleteSound(int sound) override;
    int LoadSampleBuffer(const char* path) override;
    int ReadSample(int buffer, int index, int* channel1, int* channel2) override;
    int SampleRate(int buffer) override;
    int DeleteSampleBuffer(int buffer) override;
    int SetAsyncLoading(int on) override;
    int SetLoadSeconds(int seconds) override;
    int PendingAsyncLoads() override;
    int AsyncLoadProgress() override;

    int GetAllKeyStates(unsigned char states[256]) override;
    int GetPadCount() override;
    int GetPadState(int selector) override;
    int KeyPressTimeMs(int keyCode) override;
    int SetTextInput(int on) override;
    std::string TakeTypedText() override;

    void ShowMessageBox(const char* text, const char* caption) override;
    void Sleep(int milliseconds) override;
    [[noreturn]] void ExitProgram(int code) override;

    int GetSystemMetrics(int index) override;
    int RegisterTouchWindow(WindowHandle window, int flags) override;
    int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) override;
    int CloseTouchInputHandle(std::intptr_t touchHandle) override;
    int ScreenToClient(WindowHandle window, Point* point) override;

    int ShowDialog(int resourceId, DialogProc proc) override;
    int CheckDlgButton(WindowHandle dialog, int id, int state) override;
    int IsDlgButtonChecked(WindowHandle dialog, int id) override;
    int CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId) override;
    int EndDialog(WindowHandle dialog, int result) override;
    int SetDlgItemText(WindowHandle dialog, int id, const char* text) override;

private:
    void HandleEvent(const SDL_Event& event, std::vector<TouchInput>& contacts);
    TouchInput ContactOf(const SDL_TouchFingerEvent& finger) const;
    DialogControls* Dialog(WindowHandle handle);
    void DeliverBackgroundSounds();
    static RendererChoice::Wish RendererWish();

    // Window settings, fixed once the window is open.
    bool windowed = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::string title;
    int iconId = 0;
    bool runInBackground = false;

    Uint32 subsystems = 0; // the SDL parts this backend started
    bool initialized = false;
    bool closed = false;
    bool focusLost = false;
    int textStyle = 0;
    WindowHook hook = nullptr;
    bool touchRegistered = false;
    std::mt19937 random;
    TickClock ticks;

    // Keys pressed since the last PumpMessages: a tap that is down and up again between two frames
    // still reads as down for one frame.
    std::array<bool, SDL_NUM_SCANCODES> keysWentDown{};
    std::array<int, 256> keyPressTimes; // per key code, the timestamp of its last press event
    bool textInput = false;
    std::string typedText; // since the last TakeTypedText

    std::unique_ptr<Renderer> renderer; // null while no window is open
    ImageStore images;
    TextCache texts;
    AudioOutput audio;
    PcmCache pcm;
    SampleBufferStore samples;
    bool asyncLoading = false;
    int loadSeconds = 0; // 0: loads keep the whole sound
    BackgroundSounds backgroundSounds;
    Joypad joypad;
    TouchTable touches;
    std::unique_ptr<ScreenDialogWindow> dialog;
};
