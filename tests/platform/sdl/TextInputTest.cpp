/*
 * Pushes SDL text events and checks which of them the backend hands out. PumpMessages collects
 * text from the queue while text input is on, and TakeTypedText returns what has gathered and
 * empties it.
 */
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(backend.InitPlatform(), 0) << SDL_GetError(); }
    void TearDown() override { backend.ShutdownPlatform(); }

    static void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event's text field has a fixed size; snprintf cuts longer text and still ends it
        // with a zero.
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    SdlBackend backend;
};

TEST_F(TextInputTest, TextArrivesOnlyWhileTextInputIsOnAndIsTakenOnce) {
    PushText("/");
    ASSERT_EQ(backend.PumpMessages(), 0);
    backend.SetTextInput(1);
    EXPECT_EQ(backend.TakeTypedText(), "") << "typed before the game asked for text";

    PushText("Ne");
    PushText("\xE6\x98\x9F");
    ASSERT_EQ(backend.PumpMessages(), 0);
    PushText("b");
    ASSERT_EQ(backend.PumpMessages(), 0);
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    EXPECT_EQ(backend.TakeTypedText(), "Ne\xE6\x98\x9F"
                                       "b");
    EXPECT_EQ(backend.TakeTypedText(), "");

    PushText("x");
    ASSERT_EQ(backend.PumpMessages(), 0);
    backend.SetTextInput(0);
    PushText("y");
    ASSERT_EQ(backend.PumpMessages(), 0);
    EXPECT_EQ(backend.TakeTypedText(), "") << "switching off drops what was not taken";
}

} // namespace
