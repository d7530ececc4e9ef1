/*
 * Feeds the backend SDL events and direct calls and checks its answers. Touch takes the longest
 * path: one PumpMessages gathers the pushed finger events and calls the window hook once, and the
 * test reads the contacts through the handle in lParam until it closes that handle. The sound
 * tests follow their handles from loading, direct or in the background, to playing and shutdown.
 * The last test reads pixels of the window icon.
 */
#include "TempFolder.h"
#include "ToneFixture.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/video/WindowIcon.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct HookCall {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Global because the hook is a plain function pointer with no place for state; SetUp clears it so
// that a test sees only its own calls.
std::vector<HookCall> hookCalls;

int RecordingHook(WindowHandle, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    hookCalls.push_back({message, wParam, lParam});
    return 0;
}

// Positions are fractions of the window from 0 to 1, as SDL reports fingers, not pixels.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class TouchAndWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        hookCalls.clear();
        ASSERT_EQ(backend.InitPlatform(), 0);
        backend.SetWindowHook(&RecordingHook);
    }

    SdlBackend backend;
};

} // namespace

TEST_F(TouchAndWindowTest, FingerEventsOfOnePumpArriveAsOneTouchMessage) {
    // Without this registration the hook gets no touch message, as the next test shows.
    ASSERT_EQ(backend.RegisterTouchWindow(backend.GetMainWindow(), 0), 1);
    PushFinger(SDL_FINGERDOWN, 5, 0.75f, 0.25f);
    PushFinger(SDL_FINGERMOTION, 5, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 6, 0.0f, 1.0f);
    EXPECT_EQ(backend.PumpMessages(), 0);
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].message, WM_TOUCH);
    // wParam carries the number of contacts and lParam the handle for reading them.
    ASSERT_EQ(hookCalls[0].wParam, 3u);
    TouchInput contacts[3] = {};
    ASSERT_EQ(backend.GetTouchInputInfo(hookCalls[0].lParam, 3, contacts, sizeof(TouchInput)), 1);
    // In a 640 x 480 window 0.75 * 640 * 100 is 48000 and 0.25 * 480 * 100 is 12000. Contacts keep
    // the order of the events, and finger 5 appears twice because its moves are not merged.
    const TouchInput expected[3] = {
        {48000, 12000, 5, TOUCHEVENTF_DOWN}, // hundredths of a window pixel
        {32000, 24000, 5, TOUCHEVENTF_MOVE},
        {0, 48000, 6, TOUCHEVENTF_UP},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contacts[i].x, expected[i].x) << i;
        EXPECT_EQ(contacts[i].y, expected[i].y) << i;
        EXPECT_EQ(contacts[i].id, expected[i].id) << i;
        EXPECT_EQ(contacts[i].flags, expected[i].flags) << i;
    }
    // Dividing by 100 gives whole window pixels; the window is not scaled here, so the client
    // point is the same.
    Point point{contacts[0].x / 100, contacts[0].y / 100};
    ASSERT_EQ(backend.ScreenToClient(backend.GetMainWindow(), &point), 1);
    EXPECT_EQ(point.x, 480);
    EXPECT_EQ(point.y, 120);
    EXPECT_EQ(backend.GetTouchInputInfo(hookCalls[0].lParam, 3, contacts, 40), 0); // not our record size
    EXPECT_EQ(backend.CloseTouchInputHandle(hookCalls[0].lParam), 1);
    // A handle closes once: a second close and a later read both answer 0.
    EXPECT_EQ(backend.CloseTouchInputHandle(hookCalls[0].lParam), 0);
    EXPECT_EQ(backend.GetTouchInputInfo(hookCalls[0].lParam, 3, contacts, sizeof(TouchInput)), 0);
}

TEST_F(TouchAndWindowTest, AnUnregisteredWindowGetsNoTouchMessages) {
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    EXPECT_EQ(backend.PumpMessages(), 0);
    EXPECT_TRUE(hookCalls.empty());
}

TEST_F(TouchAndWindowTest, ClosingTheWindowEndsEveryLaterPump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(backend.PumpMessages(), -1);
    // Only one quit event was pushed, so the backend has to remember it.
    EXPECT_EQ(backend.PumpMessages(), -1);
}

TEST_F(TouchAndWindowTest, WindowServicesAnswerLikeTheOperatingSystem) {
    EXPECT_EQ(backend.GetMainWindow(), SdlBackend::MainWindow);
    EXPECT_EQ(backend.SelectBackBuffer(BackBuffer), 0);
    EXPECT_EQ(backend.SelectBackBuffer(0), -1);
    EXPECT_EQ(backend.SetWindowIcon(100), 0);
    EXPECT_EQ(backend.SetWindowIcon(7), -1);
    // The flag is masked out so that the test passes with or without a touch device, while any
    // other bit fails it.
    EXPECT_EQ(backend.GetSystemMetrics(SM_DIGITIZER) & ~NID_MULTI_INPUT, 0);
    EXPECT_EQ(backend.GetSystemMetrics(0), 0);
    const int now = backend.NowMilliseconds();
    backend.Sleep(20);
    EXPECT_GE(backend.NowMilliseconds() - now, 20);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is included, so 3 allows four values and 0 allows only 0.
        const int value = backend.RandomUpTo(3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 3);
    }
    EXPECT_EQ(backend.RandomUpTo(0), 0);
    unsigned char keys[256];
    // Filled with ones first, so the 256 zeros counted below must have been written by the call.
    std::fill(std::begin(keys), std::end(keys), 1);
    EXPECT_EQ(backend.GetAllKeyStates(keys), 0);
    EXPECT_EQ(std::count(std::begin(keys), std::end(keys), 0), 256); // nothing pressed offscreen
    EXPECT_EQ(backend.JoypadBits(1), 0);
}

TEST(SdlSoundTest, SoundsLoadPlayAndReleaseThroughTheBackend) {
    SdlBackend backend;
    EXPECT_EQ(backend.LoadSound(ToneFixture.c_str(), 3), -1); // no platform yet
    ASSERT_EQ(backend.InitPlatform(), 0);
    const int sound = backend.LoadSound(ToneFixture.c_str(), 3);
    ASSERT_NE(sound, -1);
    EXPECT_EQ(backend.LoadSound((ToneFixture + "x").c_str(), 3), -1);
    EXPECT_EQ(backend.SoundPositionMs(sound), 0);
    EXPECT_EQ(backend.IsSoundPlaying(sound), 0);
    ASSERT_EQ(backend.StartSound(sound, PlayLoop, 1), 0);
    EXPECT_EQ(backend.IsSoundPlaying(sound), 1);
    const int buffer = backend.LoadSampleBuffer(ToneFixture.c_str());
    ASSERT_NE(buffer, -1);
    EXPECT_EQ(backend.SampleRate(buffer), 22050);
    backend.ShutdownPlatform();
    // After the shutdown every handle is gone.
    EXPECT_EQ(backend.IsSoundPlaying(sound), -1);
    EXPECT_EQ(backend.DeleteSound(sound), -1);
    EXPECT_EQ(backend.DeleteSampleBuffer(buffer), -1);
}

TEST(SdlSoundTest, BackgroundLoadsHandOutHandlesAtOnceAndFillThemWhenDecoded) {
    SdlBackend backend;
    TempFolder folder;
    // The file can be read but is not Ogg, so its background load gets a handle like the others
    // and fails only at decoding.
    const std::string notOgg = folder.Write("notes.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'}).string();
    ASSERT_EQ(backend.InitPlatform(), 0);
    ASSERT_EQ(backend.SetAsyncLoading(1), 0);
    const int sound = backend.LoadSound(ToneFixture.c_str(), 3);
    const int buffer = backend.LoadSampleBuffer(ToneFixture.c_str());
    const int broken = backend.LoadSound(notOgg.c_str(), 1);
    EXPECT_EQ(backend.LoadSound((ToneFixture + "x").c_str(), 3), -1); // unreadable: fails at once
    ASSERT_GT(sound, 0);
    ASSERT_GT(buffer, 0);
    ASSERT_GT(broken, 0);
    ASSERT_EQ(backend.SetAsyncLoading(0), 0);
    // The sound may not be decoded yet. It counts as playing from here on and must still do so
    // when its data has arrived.
    ASSERT_EQ(backend.StartSound(sound, PlayLoop, 1), 0);
    EXPECT_EQ(backend.IsSoundPlaying(sound), 1);
    // Waits at most 500 * 10 ms, or 5 seconds; the assertion after the loop catches a load that
    // never finished.
    for (int wait = 0; wait < 500 && backend.PendingAsyncLoads() > 0; ++wait) {
        backend.Sleep(10);
    }
    ASSERT_EQ(backend.PendingAsyncLoads(), 0);
    EXPECT_EQ(backend.IsSoundPlaying(sound), 1);
    EXPECT_EQ(backend.SampleRate(buffer), 22050);
    int left = 0;
    EXPECT_EQ(backend.ReadSample(buffer, 1000, &left, nullptr), 0);
    EXPECT_EQ(backend.IsSoundPlaying(broken), -1); // gone, as a failed load
    // Off again, loads are ready when they return.
    const int now = backend.LoadSampleBuffer(ToneFixture.c_str());
    EXPECT_EQ(backend.SampleRate(now), 22050);
    EXPECT_EQ(backend.PendingAsyncLoads(), 0);
    backend.ShutdownPlatform();
}

TEST(WindowIconTest, IconIsARoundedTileWithTheFourLaneColours) {
    SDL_Surface* icon = WindowIcon::Create();
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->w, 32);
    ASSERT_EQ(icon->h, 32);
    const auto pixel = [icon](int x, int y) {
        // The row is found in bytes through pitch, then x counts 32-bit pixels, whose top byte is
        // read as alpha below.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(icon->pixels) + y * icon->pitch)[x];
    };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u); // rounded corner
    EXPECT_EQ(pixel(16, 0) >> 24, 0xFFu);
    // A set keeps equal values once, so a size of 4 means that all four points differ in colour.
    std::set<Uint32> laneColours;
    for (const SDL_Point note : {SDL_Point{7, 7}, SDL_Point{24, 7}, SDL_Point{7, 24}, SDL_Point{24, 24}}) {
        laneColours.insert(pixel(note.x, note.y));
    }
    EXPECT_EQ(laneColours.size(), 4u);
    SDL_FreeSurface(icon);
}
