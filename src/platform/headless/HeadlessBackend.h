#pragma once
// A backend without window, sound device or real clock, for tests, benchmarks and tool commands.
// Time moves only through Sleep and AdvanceMs, input comes from a script, and what the game draws,
// plays and shows is recorded for inspection. A run is exactly reproducible.
//
// Sounds play on the game's own Mixer, driven by the simulated clock without producing samples, so
// positions, loops and ends are what a player hears.
//
// ExitProgram does not end the process: it records the code and throws HeadlessExit, which a test
// (or the --headless command) catches where it drove the game from.
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleBufferStore.h"
#include "platform/backend.h"
#include "platform/images/OnDemandImages.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// Thrown by HeadlessBackend::ExitProgram in place of ending the process.
struct HeadlessExit {
    int code;
};

struct DrawCall {
    enum class Kind { Image, ImageRotated, Quad, Rectangle, Text };
    Kind kind = Kind::Image;
    int image = -1; // image handle; -1 for rectangles and text
    // Image: top-left; ImageRotated: centre; Quad: first corner; Rectangle: (x1, y1); Text: position.
    double x = 0;
    double y = 0;
    // The four corners of what was drawn (top-left, top-right, bottom-right, bottom-left as drawn):
    // Image and Rectangle their box, ImageRotated the rotated box, Quad the given points.
    float cornerX[4] = {};
    float cornerY[4] = {};
    double scale = 1.0;
    double angle = 0.0; // radians
    int transparent = 0;
    int flip = 0;
    int blendMode = 0;
    int blendParam = 0;
    int brightR = 255;
    int brightG = 255;
    int brightB = 255;
    int filterMode = 0;
    unsigned color = 0;     // rectangles and text
    unsigned edgeColor = 0; // text
    bool filled = false;    // rectangles
    std::string text;       // text
};

struct SoundEvent {
    enum class Kind { Load, Start, Halt, Volume, Delete };
    Kind kind = Kind::Load;
    int handle = -1;
    int playType = 0; // Start
    int fromTop = 0;  // Start
    int volume = 0;   // Volume
    int timeMs = 0;   // simulated clock when it happened
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
};

// A control id pressed in the window-style dialog, or DialogCloseBox for the close box.
constexpr int DialogCloseBox = -1;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(unsigned randomSeed = 1);
    ~HeadlessBackend() override;

    // --- script ---------------------------------------------------------------------------------
    void AdvanceMs(int milliseconds);
    // DirectInput codes; also sets the mapped pad bits. A key going down is stamped with the clock's
    // time as its press time.
    void SetKeyDown(int keyCode, bool down);
    void SetPadButtons(int bits); // joypad bits merged with the keyboard's
    void SetPadCount(int count);
    // A contact at client coordinates (pixels), delivered through the window hook at the next
    // PumpMessages as one WM_TOUCH message with every contact added since the last one.
    void AddTouch(int id, int clientX, int clientY, unsigned flags);
    void SetDigitizer(int caps); // what GetSystemMetrics(SM_DIGITIZER) reports
    void RequestClose();         // PumpMessages reports the window closed from now on
    // Controls the dialog presses in order after its initialisation (ids, or DialogCloseBox). When the
    // script runs out before the dialog ends, the start button (id 1) is pressed.
    void ScriptDialog(std::vector<int> presses);
    // Makes GetTouchInputInfo fail, as when the system cannot hand out the contacts.
    void FailTouchInfo(bool fail);
    // Text typed now is read by the next TakeTypedText, while text input is on.
    void TypeText(const std::string& text);
    // An on-demand picture becomes ready this many PumpMessages after it is wanted, as with a
    // decoding thread; 0 (the default): at once.
    void SetDecodeLatency(int frames);

    // --- records --------------------------------------------------------------------------------
    const std::vector<DrawCall>& Draws() const { return draws; } // frame being built
    const std::vector<DrawCall>& PresentedDraws() const { return presentedDraws; }
    int PresentCount() const { return presentCount; }
    const std::vector<SoundEvent>& SoundEvents() const { return soundEvents; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes; }
    // Set-up calls in the order made, e.g. "SetWindowed 1", "SetWindowScale 1.5 -1", "InitPlatform".
    const std::vector<std::string>& SetupCalls() const { return setupCalls; }
    const std::vector<int>& Sleeps() const { return sleeps; }
    std::string ImagePath(int image) const;
    std::string SoundPath(int sound) const;
    int LiveSoundCount() const;
    int LiveSampleBufferCount() const;
    int SoundVolume(int sound) const; // -1 for a bad handle
    int DialogButtonState(int id) const;
    std::string DialogText(int id) const; // what the dialog procedure set, "" when nothing
    int DialogResult() const { return dialogResult; }
    bool DialogShown() const { return dialogShown; }
    bool TouchRegistered() const { return touchRegistered; }
    WindowHook InstalledHook() const { return hook; }
    bool Initialized() const { return initialized; }
    int ExitCode() const { return exitCode; } // 0 until ExitProgram was called
    int OpenTouchHandles() const { return static_cast<int>(touchMessages.size()); }
    // Draws of on-demand pictures that were not decoded yet (they drew nothing).
    int MissedDraws() const { return missedDraws; }
    int DecodedOnDemand() const { return onDemand.ReadyCount(); }
    bool TextInputOn() const { return textInput; }

    // --- Backend --------------------------------------------------------------------------------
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
    struct Image {
        std::string path;
        int width = 0;
        int height = 0;
    };
    // What the tests read back about a sound; the mixer alone decides how it plays.
    struct SoundRecord {
        std::string path;
        int volume = 255;
    };

    void KeepMixerTime(); // plays the mixer up to the simulated clock
    const Image* FindImage(int image) const;
    const Image* DrawableImage(int image); // null also for an on-demand picture not decoded yet
    void WantImage(int image);
    void FinishDecodes();
    DrawCall StateDraw(DrawCall::Kind kind) const;
    void Record(const std::string& call) { setupCalls.push_back(call); }

    std::mt19937 random;
    int now = 1000;
    unsigned char keys[256] = {};
    int padButtons = 0;
    int padCount = 0;
    int digitizer = 0;
    bool closeRequested = false;
    bool initialized = false;
    int exitCode = 0;
    WindowHook hook = nullptr;
    bool touchRegistered = false;
    bool failTouchInfo = false;
    std::vector<TouchInput> pendingTouches;
    std::map<std::intptr_t, std::vector<TouchInput>> touchMessages;
    std::intptr_t nextTouchHandle = 1;

    int blendMode = 0;
    int blendParam = 0;
    int brightR = 255;
    int brightG = 255;
    int brightB = 255;
    int filterMode = 0;
    std::vector<DrawCall> draws;
    std::vector<DrawCall> presentedDraws;
    int presentCount = 0;

    std::map<int, Image> images;
    int nextImage = 1;
    OnDemandImages onDemand;
    std::map<int, int> decodeDue; // on-demand picture -> PumpMessages count when it is decoded
    int pumpCount = 0;
    int decodeLatency = 0;
    int missedDraws = 0;
    bool textInput = false;
    std::string typedText;
    Mixer mixer;
    int mixedUntil; // the mixer has played everything before this time
    std::map<int, SoundRecord> soundRecords;
    SampleBufferStore sampleBuffers;
    int loadSeconds = 0; // 0: loads keep the whole sound

    std::vector<SoundEvent> soundEvents;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<std::string> setupCalls;
    std::vector<int> sleeps;

    std::vector<int> dialogScript;
    std::map<int, int> dialogButtons;
    std::map<int, std::string> dialogTexts;
    int keyPressTimes[256];
    bool dialogShown = false;
    bool dialogEnded = false;
    int dialogResult = 0;
};
