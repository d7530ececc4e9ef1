#pragma once
// What stands behind platform.h: the real SDL machine or the deterministic headless one. Exactly
// one backend is installed at a time; the free functions of platform.h forward to it. Files under
// dat/, INI files and folder listings are the same for both and do not go through it.
#include "platform/audio/TimeStretch.h"
#include "platform/platform.h"

#include <memory>

class Backend {
public:
    virtual ~Backend() = default;

    virtual int InitPlatform() = 0;
    virtual int ShutdownPlatform() = 0;
    virtual int PumpMessages() = 0;
    virtual int ClearScreen() = 0;
    virtual int PresentFrame() = 0;
    virtual int SelectBackBuffer(int target) = 0;
    virtual int NowMilliseconds() = 0;
    virtual int RandomUpTo(int max) = 0;

    virtual int SetWindowed(int windowed) = 0;
    virtual int SetWindowScale(double scaleX, double scaleY) = 0;
    virtual int SetWindowTitle(const char* title) = 0;
    virtual int SetWindowIcon(int resourceId) = 0;
    virtual int SetRunInBackground(int on) = 0;
    virtual int SetLogEnabled(int on) = 0;
    virtual WindowHandle GetMainWindow() = 0;
    virtual int SetWindowHook(WindowHook hook) = 0;

    virtual int SetTextStyle(int style) = 0;
    virtual int SetFilterMode(int mode) = 0;
    virtual int SetBlendMode(int mode, int param) = 0;
    virtual int SetDrawBrightness(int r, int g, int b) = 0;
    virtual int LoadImageFile(const char* path) = 0;
    virtual int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth,
                              int cellHeight, int* handles) = 0;
    virtual int LoadImageOnDemand(const char* path) = 0;
    virtual int PrefetchImage(int image) = 0;
    virtual int GetImageSize(int image, int* width, int* height) = 0;
    virtual int DrawImage(int x, int y, int image, int transparent) = 0;
    virtual int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                                 int flip) = 0;
    virtual int DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) = 0;
    virtual int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) = 0;
    virtual int DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) = 0;

    virtual int LoadSound(const char* path, int buffers) = 0;
    virtual int LoadSoundStretched(const char* path, int buffers, const StretchPart& part) = 0;
    virtual int StartSound(int sound, int playType, int fromTop) = 0;
    virtual int HaltSound(int sound) = 0;
    virtual int IsSoundPlaying(int sound) = 0;
    virtual int SetSoundVolume(int sound, int volume) = 0;
    virtual int SoundPositionMs(int sound) = 0;
    virtual int DeleteSound(int sound) = 0;
    virtual int LoadSampleBuffer(const char* path) = 0;
    virtual int ReadSample(int buffer, int index, int* channel1, int* channel2) = 0;
    virtual int SampleRate(int buffer) = 0;
    virtual int DeleteSampleBuffer(int buffer) = 0;
    virtual int SetAsyncLoading(int on) = 0;
    virtual int SetLoadSeconds(int seconds) = 0;
    virtual int PendingAsyncLoads() = 0;
    virtual int AsyncLoadProgress() = 0;

    virtual int GetAllKeyStates(unsigned char states[256]) = 0;
    virtual int GetPadCount() = 0;
    virtual int GetPadState(int selector) = 0;
    virtual int KeyPressTimeMs(int keyCode) = 0;
    virtual int SetTextInput(int on) = 0;
    virtual std::string TakeTypedText() = 0;

    virtual void ShowMessageBox(const char* text, const char* caption) = 0;
    virtual void Sleep(int milliseconds) = 0;
    [[noreturn]] virtual void ExitProgram(int code) = 0;

    virtual int GetSystemMetrics(int index) = 0;
    virtual int RegisterTouchWindow(WindowHandle window, int flags) = 0;
    virtual int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs,
                                  int recordSize) = 0;
    virtual int CloseTouchInputHandle(std::intptr_t touchHandle) = 0;
    virtual int ScreenToClient(WindowHandle window, Point* point) = 0;

    virtual int ShowDialog(int resourceId, DialogProc proc) = 0;
    virtual int CheckDlgButton(WindowHandle dialog, int id, int state) = 0;
    virtual int IsDlgButtonChecked(WindowHandle dialog, int id) = 0;
    virtual int CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId) = 0;
    virtual int EndDialog(WindowHandle dialog, int result) = 0;
    virtual int SetDlgItemText(WindowHandle dialog, int id, const char* text) = 0;
};

// Installs the backend that platform.h forwards to; the previous one is destroyed.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend* CurrentBackend();
