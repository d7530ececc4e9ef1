#include "TestAssets.h"
#include "TestGame.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class AutoplayTest : public testing::Test {
protected:
    AutoplayTest() { folder.CopyDat(PlayFixtureDat()); }
    int Run(const std::vector<std::string>& args, std::string& out) {
        testing::internal::CaptureStdout();
        const int code = RunAutoplay(args);
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    TempGameFolder folder;
};

TEST_F(AutoplayTest, DemoPlayerHitsEveryNotePerfectlyAndReportsTheResultScreensBonus) {
    struct Case {
        std::vector<std::string> args;
        std::string json;
    };
    const Case cases[] = {
        {{"Fixture Song", "0"},
         R"({"title":"Fixture Song","difficulty":0,"speed":1,"notes":10,"perfect":10,"great":0,"good":0,)"
         R"("bad":0,"miss":0,"maxCombo":10,"score":10000,"clearMark":2,"finalScore":15000,"rank":0,)"
         // The demo presses a little early: each press sits one or two frames before its edge.
         R"("accuracy":100.00,"fast":0,"slow":0,"meanOffsetMs":-27.22})"
         "\n"},
        {{"Fixture Song", "easy", "--speed", "1.5"},
         R"({"title":"Fixture Song","difficulty":0,"speed":1.5,"notes":10,"perfect":10,"great":0,"good":0,)"
         R"("bad":0,"miss":0,"maxCombo":10,"score":10000,"clearMark":2,"finalScore":15000,"rank":0,)"
         R"("accuracy":100.00,"fast":0,"slow":0,"meanOffsetMs":-17.04})"
         "\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.args, out), 0);
        EXPECT_EQ(out, c.json);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "/dat/point")) << "no high score is written";
}

TEST_F(AutoplayTest, AChartWithoutNotesHasNoMeanOffset) {
    folder.WriteFile("dat/music/Fixture Song/Fixture Song/score/easy.csv", "// nothing to play\n");
    std::string out;
    EXPECT_EQ(Run({"Fixture Song", "0"}, out), 0);
    EXPECT_NE(out.find(R"("notes":0,)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("accuracy":0.00,"fast":0,"slow":0,"meanOffsetMs":null})"), std::string::npos)
        << out;
}

TEST_F(AutoplayTest, UnknownSongDifficultyOrSpeedExitsWithTwoAndPrintsNothing) {
    const std::vector<std::string> cases[] = {
        {"No Such Song", "0"},
        {"Fixture Song", "4"},
        {"Fixture Song", "hardest"},
        {"Fixture Song", "1"}, // no chart for NORMAL
        {"Fixture Song", "0", "--speed", "0"},
        {"Fixture Song", "0", "--speed"},
        {"Fixture Song"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string out;
        EXPECT_EQ(Run(args, out), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(out, "");
    }
}

TEST_F(AutoplayTest, AHoldEndingInALaterLaneDoesNotCancelPressesOnTheSameFrame) {
    // The hold in lane 3 ends on frame 120, where a hold in lane 0 and a tap in lane 1 begin. At 10 px a
    // frame the demo has a single frame for the tap.
    folder.WriteFile("dat/music/Handover/Handover/info.txt",
                     "Title:Handover;\nExtra:;\nComposer:Test;\nBPM:120;\nLength:6;\nOffset:0;\n"
                     "Easy:1;\nNormal:100;\nHard:100;\nExpert:100;\nMessage:x;\n");
    folder.WriteFile("dat/music/Handover/Handover/score/easy.csv",
                     "60,3,1,60,10\n120,0,1,30,10\n120,1,0,0,10\n");
    ASSERT_TRUE(WriteTestOgg(folder.Path() + "/dat/bgm/Handover.ogg", 4000));
    std::string out;
    EXPECT_EQ(Run({"Handover", "0"}, out), 0);
    EXPECT_NE(out.find(R"("notes":3,"perfect":3,)"), std::string::npos) << out;
}

TEST_F(AutoplayTest, ATapSoonAfterAHoldOfTheSameLaneIsPerfectAtEverySpeed) {
    // Each tap comes 6 and 3 frames after the end of a hold of its lane, slower than the hold, so it is
    // its lane's nearest note, within reach of a press, while the demo still holds the lane. Lane 1 is
    // not held meanwhile.
    folder.WriteFile("dat/music/Hold Then Tap/Hold Then Tap/info.txt",
                     "Title:Hold Then Tap;\nExtra:;\nComposer:Test;\nBPM:120;\nLength:9;\nOffset:0;\n"
                     "Easy:1;\nNormal:100;\nHard:100;\nExpert:100;\nMessage:x;\n");
    folder.WriteFile("dat/music/Hold Then Tap/Hold Then Tap/score/easy.csv",
                     "300,0,1,36,7\n342,0,0,0,5\n305,1,0,0,7\n400,2,1,13,8\n416,2,2,0,6\n");
    ASSERT_TRUE(WriteTestOgg(folder.Path() + "/dat/bgm/Hold Then Tap.ogg", 9000));
    for (const char* speed : {"0.75", "1", "1.5", "2"}) {
        std::string out;
        EXPECT_EQ(Run({"Hold Then Tap", "0", "--speed", speed}, out), 0);
        EXPECT_NE(out.find(R"("notes":5,"perfect":5,)"), std::string::npos)
            << "speed " << speed << ": " << out;
    }
}

} // namespace
