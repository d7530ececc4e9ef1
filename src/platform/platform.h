#pragma once
// The one door from the game to the machine: window, drawing, text, sound, input, files and the
// few operating-system services the game uses. Handles are int; -1 means failure.
#include "platform/files/DataFiles.h"
#include "platform/files/FolderListing.h"
#include "platform/keys/KeyCodes.h"

#include <cstdint>
#include <string>
#include <vector>

// Blend modes of SetBlendMode; the parameter is clamped to 0..255.
constexpr int BlendNone = 0;
constexpr int BlendAlpha = 1; // parameter = opacity
constexpr int BlendAdd = 2;   // parameter = strength

// Filter modes of SetFilterMode.
constexpr int FilterNearest = 0;
constexpr int FilterBilinear = 1;

// Play types of StartSound.
constexpr int PlayBackground = 1;
constexpr int PlayLoop = 3;

// LoadImageFile flag: the file is only looked for now; the picture is decoded in the background when
// PrefetchImage asks for it (or when first drawn, which draws nothing until it is ready) and may be
// dropped again while unused. The handle stays valid for the whole run.
constexpr int ImageOnDemand = 1;

constexpr int BackBuffer = -2;             // SelectBackBuffer target
constexpr int PadInputKeyAndPad1 = 0x1001; // GetPadState selector: joypad 1 merged with the keyboard
constexpr int TextStyleAntialiasEdge = 3;  // SetTextStyle

// Window messages and touch, with the numbers the game's input code is written against.
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TOUCH = 0x0240;
constexpr unsigned TOUCHEVENTF_DOWN = 0x0002;
constexpr unsigned TOUCHEVENTF_UP = 0x0004;
constexpr unsigned TOUCHEVENTF_MOVE = 0x0001;
constexpr int SM_DIGITIZER = 94;
constexpr int NID_MULTI_INPUT = 0x40;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// Dialog resource and icon resource ids.
constexpr int IDD_SELECT_SCREEN = 101;
constexpr int IDI_ICON = 100;

using WindowHandle = int;
using WindowHook = int (*)(WindowHandle window, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam);
using DialogProc = int (*)(WindowHandle dialog, unsigned message, std::uintptr_t wParam,
                           std::intptr_t lParam);

// One contact of a touch message; x and y in hundredths of a pixel of the window's own coordinates.
struct TouchInput {
    int x;
    int y;
    int id;
    unsigned flags;
};

struct Point {
    int x;
    int y;
};

// --- kit start and frame ---------------------------------------------------------------------
// Who draws the frames ("auto", "gpu" or "canvas", as the player wrote it); asked before InitPlatform.
int SetRenderer(const char* wish);
int InitPlatform();
int ShutdownPlatform();
int PumpMessages(); // 0, or -1 once the window has been closed
int ClearScreen();
int PresentFrame();
int SelectBackBuffer(int target);
int NowMilliseconds();   // 31-bit millisecond tick
int RandomUpTo(int max); // uniform 0..max inclusive

// --- window ----------------------------------------------------------------------------------
int SetWindowed(int windowed);
int SetWindowScale(double scaleX, double scaleY); // scaleY -1: same as scaleX
int SetWindowTitle(const char* title);
int SetWindowIcon(int resourceId);
int SetRunInBackground(int on);
int SetLogEnabled(int on);
WindowHandle GetMainWindow();
int SetWindowHook(WindowHook hook);

// --- packed archives: UseArchives, SetArchiveExtension, SetArchiveKey (platform/files/DataFiles.h)

// --- drawing ---------------------------------------------------------------------------------
int SetTextStyle(int style);
int SetFilterMode(int mode);
int SetBlendMode(int mode, int param);
int SetDrawBrightness(int r, int g, int b);
unsigned MakeColor(int r, int g, int b);
int LoadImageFile(const char* path, int flags);
int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                  int* handles, int flags);
int GetImageSize(int image, int* width, int* height);
int PrefetchImage(int image); // an on-demand picture is about to be drawn; 0, or -1 bad handle
int DrawImage(int x, int y, int image, int transparent);
int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent, int flip);
// Corners in the image's top-left, top-right, bottom-right, bottom-left order.
int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                  int transparent);
int DrawImageQuadInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                     int transparent);
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled);
int DrawTextAt(int x, int y, const char* text, unsigned color, unsigned edgeColor);
int DrawFormattedTextAt(int x, int y, unsigned color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// --- sound -----------------------------------------------------------------------------------
constexpr int FullVolume = 255; // the loudest a sound plays at
int LoadSound(const char* path, int buffers, int unused);
int StartSound(int sound, int playType, int fromTop);
int HaltSound(int sound);
int IsSoundPlaying(int sound);             // 1 playing, 0 not, -1 bad handle
int SetSoundVolume(int sound, int volume); // 0..FullVolume, 0 or below silent
int SoundPositionMs(int sound);            // position heard now; 0 before the first play, -1 bad handle
int DeleteSound(int sound);
// A part of a sound (from `fromMs` for `lengthMs` of its own time, -1 to its end) played `rate` times as
// fast with its pitch kept, for practice; otherwise as LoadSound, made in the background while
// background loading is on.
int LoadSoundStretched(const char* path, int buffers, double rate, int fromMs, int lengthMs);
int LoadSampleBuffer(const char* path);
int ReadSample(int buffer, int index, int* channel1, int* channel2); // 0, or -1 outside the buffer
int SampleRate(int buffer);                                          // frames per second, -1 bad handle
int DeleteSampleBuffer(int buffer);

// --- input -----------------------------------------------------------------------------------
int IsKeyDown(int keyCode);
int GetAllKeyStates(unsigned char states[KeyCodeCount]);
int GetPadCount();
int GetPadState(int selector);
// NowMilliseconds time of the key's last press as the machine stamped its event (not the frame that
// saw it); -1 when the key has not been pressed.
int KeyPressTimeMs(int keyCode);
// Every controller connected now, in the order they were plugged in (game controllers and plain
// joysticks alike), each by the GUID and name that stay across plugs; a control is a button by its
// number or a hat's direction (HatControlOf). A control that went down during the frame reads as down
// for it, and keeps the time its press arrived.
constexpr int PadHatControl = 1000; // + hat * 4 + direction
enum PadHatDirection : int { HatUp = 0, HatRight = 1, HatDown = 2, HatLeft = 3 };
constexpr int HatControlOf(int hat, int direction) {
    return PadHatControl + hat * 4 + direction;
}
// One control of a controller going down or up, when it arrived.
struct PadEvent {
    int device;
    int control;
    bool down;
    int timeMs;
};
int GetPadDeviceCount();
bool GetPadDevice(int device, std::string& guid, std::string& name); // false for no such device
int IsPadControlDown(int device, int control);
int PadControlPressTimeMs(int device, int control); // -1 before its first press
// The first control of any device that went down during the frame: 1, or 0 for none.
int FirstPadControlPressed(int* device, int* control);
// Every control that went down or up during the frame, in the order they arrived.
std::vector<PadEvent> PadEventsOfFrame();
// Typed text (UTF-8) arrives only while text input is on; TakeTypedText returns what was typed since
// its last call.
int SetTextInput(int on);
std::string TakeTypedText();

// --- loading ---------------------------------------------------------------------------------
int SetAsyncLoading(int on);
// Sounds and sample buffers loaded from now on keep only their first `seconds` (and at most
// PartialLoadBytes of samples), for sounds that play and are analysed only from their start; 0 keeps
// all of them.
int SetLoadSeconds(int seconds);
int PendingAsyncLoads();
int AsyncLoadProgress(); // per mille of the pending background loads done; 1000 when none is pending
int OpenDataFile(const char* path); // also from a packed archive
int ReadDataByte(int file);         // 0..255; 0xFF at the end of the file
int CloseDataFile(int file);

// --- operating-system services ---------------------------------------------------------------
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path);
// The value as written (trimmed, quotes removed), or `defaultValue` when the key is missing.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    const char* path);
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path);
std::string GetCurrentDirectoryPath();
// Entries of a folder (not "." and ".."), sorted by name; empty when it cannot be listed.
bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries);
// Changes whenever an entry is added to the folder, removed from it or renamed in it; "" when there is
// no such folder.
std::string FolderStamp(const char* path);
void ShowMessageBox(const char* text, const char* caption); // warning box without owner window
void Sleep(int milliseconds);
// Sleep for the frame's pacing: the keys pressed meanwhile are stamped when they arrive.
void WaitForFrame(int milliseconds);
[[noreturn]] void ExitProgram(int code);

int GetSystemMetrics(int index);
int RegisterTouchWindow(WindowHandle window, int flags);
int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize);
int CloseTouchInputHandle(std::intptr_t touchHandle);
int ScreenToClient(WindowHandle window, Point* point);

// Modal dialog from the program's resources; returns the value given to EndDialog.
int ShowDialog(int resourceId, DialogProc proc);
int CheckDlgButton(WindowHandle dialog, int id, int state);
int IsDlgButtonChecked(WindowHandle dialog, int id);
int CheckRadioButton(WindowHandle dialog, int firstId, int lastId, int checkId);
int EndDialog(WindowHandle dialog, int result);
int SetDlgItemText(WindowHandle dialog, int id, const char* text); // 1 done, 0 no such control
