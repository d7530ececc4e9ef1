/*
 * Runs the whole game from start-up on the headless platform and checks the title scene through
 * its fade-in, wait and fade-out. Steps and key presses go through the game's own loop, and
 * results are read from the last presented frame, the log of sound events and the scene stack. The
 * sound log keeps growing during a test, so later checks count from a remembered size. Much of the
 * timing rests on one number, the length of a fade in updates.
 */
#include "core/Scene.h"
#include "gamedata/Data.h"
#include "input/Input.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The cover loses 8 per update from 255: the 32nd reaches -1, already drawn as 0, and the 33rd
// reaches -9. Waiting begins with the 34th update.
constexpr int fadeFrames = 33;

// The real game from start-up with stand-in pictures and sounds, standing at the title.
class SceneTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must be there before Start, which loads them. A failure here ends the setup,
        // and the test body is then not run.
        ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
        game.Start();
        // Points into the running game and is not owned here; it can be fetched only after Start.
        data = game.App().GetData();
    }

    // Opacity of the black cover in the last presented frame (-1 when it was not drawn).
    int Cover() {
        for (const DrawCall& call : game.Backend().PresentedDraws()) {
            // Takes the first rectangle of the frame, so anything drawn as a rectangle before the
            // cover would be read in its place.
            if (call.kind == DrawCall::Kind::Rectangle) {
                return call.blendParam;
            }
        }
        return -1;
    }

    std::vector<SoundEvent> EventsOf(int sound, SoundEvent::Kind kind) {
        // Collects over the whole log since start-up, in order, so back() is the latest such
        // event.
        std::vector<SoundEvent> events;
        for (const SoundEvent& event : game.Backend().SoundEvents()) {
            if (event.handle == sound && event.kind == kind) {
                events.push_back(event);
            }
        }
        return events;
    }

    TestGame game;
    Data* data = nullptr;
};

TEST_F(SceneTitleTest, DrawsThePictureUnderAFadingCover) {
    game.Step();
    const std::vector<DrawCall>& draws = game.Backend().PresentedDraws();
    // Stops the test before draws[0] and draws[1] are read from a shorter list.
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, DrawCall::Kind::Image);
    EXPECT_EQ(draws[0].image, data->imgBackTitle);
    EXPECT_EQ(draws[0].x, 0);
    EXPECT_EQ(draws[0].y, 0);
    EXPECT_EQ(draws[0].transparent, 1);
    EXPECT_EQ(draws[0].blendMode, BlendNone);
    const DrawCall& cover = draws[1];
    EXPECT_EQ(cover.kind, DrawCall::Kind::Rectangle);
    EXPECT_TRUE(cover.filled);
    EXPECT_EQ(cover.color, 0u);
    EXPECT_EQ(cover.blendMode, BlendAlpha);
    EXPECT_EQ(cover.cornerX[2], 640);
    EXPECT_EQ(cover.cornerY[2], 480);
    // One update has passed: 255 - 8 = 247.
    EXPECT_EQ(cover.blendParam, 247);
    for (int frame = 2; frame <= fadeFrames; ++frame) {
        game.Step();
        EXPECT_EQ(Cover(), std::max(255 - 8 * frame, 0)) << "frame " << frame;
    }
    const auto count = [&](SoundEvent::Kind kind) {
        return std::count_if(game.Backend().SoundEvents().begin(), game.Backend().SoundEvents().end(),
                             [&](const SoundEvent& event) { return event.kind == kind; });
    };
    EXPECT_EQ(count(SoundEvent::Kind::Load), 10) << "the start-up loads only";
    EXPECT_EQ(count(SoundEvent::Kind::Start), 0) << "no music while fading in";
}

TEST_F(SceneTitleTest, MusicStartsFromTheTopWhenTheFadeInEnds) {
    game.Step(fadeFrames);
    EXPECT_TRUE(EventsOf(data->seTitleBGM, SoundEvent::Kind::Start).empty());
    game.Step();
    const auto starts = EventsOf(data->seTitleBGM, SoundEvent::Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].playType, PlayLoop);
    EXPECT_EQ(starts[0].fromTop, 1);
    EXPECT_EQ(game.Backend().SoundVolume(data->seTitleBGM), 255);
    game.Step(300); // the 3 s music loops while waiting
    EXPECT_EQ(IsSoundPlaying(data->seTitleBGM), 1);
    // Still a single start after 300 more updates: the looping is left to the platform, and the
    // scene does not start the music again.
    EXPECT_EQ(EventsOf(data->seTitleBGM, SoundEvent::Kind::Start).size(), 1u);
}

TEST_F(SceneTitleTest, ZDuringTheFadeInIsIgnoredEvenWhenStillHeldAfterIt) {
    game.Press(KeyZ);
    game.Step(5);
    // Keeps Z down across the end of the fade-in; only a press that begins while waiting may
    // count.
    game.Hold(KeyZ);
    game.Step(fadeFrames);
    EXPECT_TRUE(EventsOf(data->seEnter, SoundEvent::Kind::Start).empty());
    game.Release(KeyZ);
    // Lets the game see the key up, so that the next press is a new one.
    game.Step();
    game.Press(KeyZ);
    EXPECT_EQ(EventsOf(data->seEnter, SoundEvent::Kind::Start).size(), 1u);
}

TEST_F(SceneTitleTest, ZOnTheFirstWaitingFrameStartsMusicAndFadeOutTogether) {
    game.Step(fadeFrames);
    // Press runs one update itself, here the 34th, which both starts the music and reads the key.
    game.Press(KeyZ);
    EXPECT_EQ(EventsOf(data->seTitleBGM, SoundEvent::Kind::Start).size(), 1u);
    const auto enter = EventsOf(data->seEnter, SoundEvent::Kind::Start);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].playType, PlayBackground);
    EXPECT_EQ(enter[0].fromTop, 1);
}

TEST_F(SceneTitleTest, FadeOutLowersTheMusicThenStopsItAndOpensTheSelectScene) {
    game.Step(fadeFrames + 1);
    // Volume events may already be in the log, so only those after this point belong to the
    // fade-out.
    const std::size_t volumesBefore = EventsOf(data->seTitleBGM, SoundEvent::Kind::Volume).size();
    game.Press(KeyZ); // read while waiting; the 33 fade-out updates follow
    EXPECT_EQ(Cover(), 0);
    for (int update = 1; update <= 32; ++update) {
        game.Step();
        // The cover climbs from the -9 left by the fade-in: update 2 gives 7 and update 32 gives
        // 247. The next one reaches 255 and changes the scene.
        EXPECT_EQ(Cover(), std::clamp(-9 + 8 * update, 0, 255));
        EXPECT_EQ(game.TopSceneId(), SceneIdTitle);
    }
    EXPECT_EQ(game.Backend().SoundVolume(data->seTitleBGM), 0) << "silent from the 32nd update on";
    EXPECT_TRUE(EventsOf(data->seTitleBGM, SoundEvent::Kind::Halt).empty());
    game.Step();
    EXPECT_EQ(game.TopSceneId(), SceneIdSelect);
    EXPECT_EQ(EventsOf(data->seTitleBGM, SoundEvent::Kind::Halt).size(), 1u);
    const auto volumes = EventsOf(data->seTitleBGM, SoundEvent::Kind::Volume);
    // One volume per fade-out update: 255 - 8 = 247 first and 255 - 8 * 33 = -9 last.
    ASSERT_EQ(volumes.size() - volumesBefore, 33u);
    EXPECT_EQ(volumes[volumesBefore].volume, 247);
    EXPECT_EQ(volumes.back().volume, -9);
    EXPECT_EQ(IsSoundPlaying(data->seTitleBGM), 0);
}

TEST_F(SceneTitleTest, EscapeWhileWaitingEndsTheGameWithoutDrawingAgain) {
    game.Step(fadeFrames);
    game.Press(KeyEscape); // first waiting frame: music starts, then Escape is read
    EXPECT_TRUE(game.Ended());
    EXPECT_TRUE(game.App().SceneStack().empty());
}

TEST_F(SceneTitleTest, EscapeDuringTheFadeInDoesNothing) {
    game.Press(KeyEscape);
    EXPECT_FALSE(game.Ended());
    EXPECT_EQ(game.TopSceneId(), SceneIdTitle);
}

TEST_F(SceneTitleTest, ToTheSelectSceneAndBackTheTitleFadesInAndRestartsItsMusic) {
    game.Step(fadeFrames + 10);
    game.Press(KeyZ);
    game.Step(fadeFrames);
    ASSERT_EQ(game.TopSceneId(), SceneIdSelect);
    const std::size_t startsBefore = EventsOf(data->seTitleBGM, SoundEvent::Kind::Start).size();
    // The select scene goes back on X once it is ready for it.
    for (int frame = 0; frame < 600 && game.TopSceneId() == SceneIdSelect; frame += 2) {
        // Press and Step make two updates, hence the count by 2. X is repeated because the select
        // scene may ignore the early ones.
        game.Press(KeyX);
        game.Step();
    }
    ASSERT_EQ(game.TopSceneId(), SceneIdTitle);
    // Popping does not initialise the title: it resumes in its fade-in with the cover it left at 255.
    int previous = 256;
    int frames = 0;
    // The limit of 100 ends the loop if the music never starts; the checks below then fail.
    while (EventsOf(data->seTitleBGM, SoundEvent::Kind::Start).size() == startsBefore && frames < 100) {
        game.Step();
        ++frames;
        EXPECT_LE(Cover(), previous);
        previous = Cover();
    }
    // Only an upper bound, as the title may already have had an update in the loop that left the
    // select scene.
    EXPECT_LE(frames, fadeFrames + 2);
    const auto starts = EventsOf(data->seTitleBGM, SoundEvent::Kind::Start);
    ASSERT_EQ(starts.size(), startsBefore + 1);
    EXPECT_EQ(starts.back().fromTop, 1);
    // The position equals the time since the start event only if the music began at zero instead
    // of resuming.
    EXPECT_EQ(SoundPositionMs(data->seTitleBGM), game.Backend().NowMilliseconds() - starts.back().timeMs);
}

} // namespace
