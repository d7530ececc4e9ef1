/*
 * Writes a system.ini into a temporary game folder, loads it with LoadSettings and compares the
 * resulting fields, for missing keys, single values and a full save and reload. LoadSettings takes
 * no path, so the file has to be in place before the call. The last two tests need no file: they
 * check the rules for player names and server addresses, and the arithmetic that turns a
 * percentage into a playback level.
 */
#include "core/settings/Settings.h"

#include "TestGame.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees the system.ini of another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallBackend(std::make_unique<HeadlessBackend>()); }
    // The given lines land in the [Config] section, after a WIN_STYLE key that isn't part of
    // Settings. Callers supply their own line feeds.
    void Write(const std::string& config) {
        folder.WriteFile("system.ini", "[Config]\nWIN_STYLE=3\n" + config);
    }

    TempGameFolder folder;
};

TEST_F(SettingsTest, MissingKeysAreTheGameAsItWas) {
    // The file exists and has its section, but none of the keys checked below.
    Write("");
    const Settings settings = LoadSettings();
    EXPECT_EQ(settings.audioOffsetMs, 0);
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(settings.seVolume, 100);
    EXPECT_TRUE(settings.fastSlow);
    EXPECT_TRUE(settings.showFps);
    EXPECT_FALSE(settings.extras);
    EXPECT_EQ(settings.language, Language::Japanese);
}

// One line of the file and the complete settings expected from it. The fields that the line
// doesn't name must hold their defaults. Extras comes last with a default value so that rows about
// other keys can leave it out.
struct ValueCase {
    const char* line;
    int audioOffset;
    int musicVolume;
    int seVolume;
    bool fastSlow;
    bool showFps;
    Language language;
    bool extras = false;
};

class SettingsValueTest : public SettingsTest, public ::testing::WithParamInterface<ValueCase> {};

// Compares all the listed fields for each line, so a bad value must neither be taken over nor
// disturb its neighbours.
TEST_P(SettingsValueTest, UnknownOrOutOfRangeValuesReadAsTheDefault) {
    const ValueCase& c = GetParam();
    Write(std::string(c.line) + "\n");
    const Settings settings = LoadSettings();
    EXPECT_EQ(settings.audioOffsetMs, c.audioOffset);
    EXPECT_EQ(settings.musicVolume, c.musicVolume);
    EXPECT_EQ(settings.seVolume, c.seVolume);
    EXPECT_EQ(settings.fastSlow, c.fastSlow);
    EXPECT_EQ(settings.showFps, c.showFps);
    EXPECT_EQ(settings.language, c.language);
    EXPECT_EQ(settings.extras, c.extras);
}

constexpr Language Ja = Language::Japanese;
constexpr Language En = Language::English;

// Offsets are accepted up to 500 either way. Beyond that they fall back to 0 rather than to the
// nearest limit: 501 reads as 0, and SE_VOLUME=-1 reads as 100. A number must fill the whole
// value, so "12ms" and a lone sign are refused, as is one too large for 32 bits. Flags take 0 or 1
// only, so EXTRAS=on stays off. Blanks around key and value are ignored.
INSTANTIATE_TEST_SUITE_P(Values, SettingsValueTest,
                         ::testing::Values(ValueCase{"AUDIO_OFFSET=120", 120, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=-500", -500, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=+500", 500, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=501", 0, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=-9999999999", 0, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=12ms", 0, 100, 100, true, true, Ja},
                                           ValueCase{"AUDIO_OFFSET=-", 0, 100, 100, true, true, Ja},
                                           ValueCase{"MUSIC_VOLUME=0", 0, 0, 100, true, true, Ja},
                                           ValueCase{"MUSIC_VOLUME=abc", 0, 100, 100, true, true, Ja},
                                           ValueCase{"MUSIC_VOLUME=101", 0, 100, 100, true, true, Ja},
                                           ValueCase{"SE_VOLUME=35", 0, 100, 35, true, true, Ja},
                                           ValueCase{"SE_VOLUME=-1", 0, 100, 100, true, true, Ja},
                                           ValueCase{"FAST_SLOW=0", 0, 100, 100, false, true, Ja},
                                           ValueCase{"FAST_SLOW=2", 0, 100, 100, true, true, Ja},
                                           ValueCase{"SHOW_FPS=0", 0, 100, 100, true, false, Ja},
                                           ValueCase{"SHOW_FPS=yes", 0, 100, 100, true, true, Ja},
                                           ValueCase{"LANGUAGE=en", 0, 100, 100, true, true, En},
                                           ValueCase{"LANGUAGE = en ", 0, 100, 100, true, true, En},
                                           ValueCase{"LANGUAGE=ja", 0, 100, 100, true, true, Ja},
                                           ValueCase{"LANGUAGE=fr", 0, 100, 100, true, true, Ja},
                                           ValueCase{"EXTRAS=1", 0, 100, 100, true, true, Ja, true},
                                           ValueCase{"EXTRAS=0", 0, 100, 100, true, true, Ja, false},
                                           ValueCase{"EXTRAS=on", 0, 100, 100, true, true, Ja, false}));

// Saves values that differ from the defaults checked above, so a key that was not written or not
// read shows up as a default.
TEST_F(SettingsTest, SavedSettingsReadBackAndLeaveTheOtherKeys) {
    Write("KEY_0=44\n");
    Settings settings;
    settings.audioOffsetMs = -37;
    settings.musicVolume = 55;
    // Zero is a real volume and must not be taken for a missing key, which would read as 100.
    settings.seVolume = 0;
    settings.fastSlow = false;
    settings.showFps = false;
    settings.extras = true;
    settings.language = Language::English;
    settings.online = true;
    settings.server = "http://127.0.0.1:8080";
    // Multi-byte characters, a blank and brackets must come back byte for byte.
    settings.playerName = "瑠璃 (Ruri)";
    SaveSettings(settings);
    const Settings read = LoadSettings();
    EXPECT_TRUE(read.online);
    EXPECT_EQ(read.server, "http://127.0.0.1:8080");
    EXPECT_EQ(read.playerName, "瑠璃 (Ruri)");
    EXPECT_EQ(read.audioOffsetMs, -37);
    EXPECT_EQ(read.musicVolume, 55);
    EXPECT_EQ(read.seVolume, 0);
    EXPECT_FALSE(read.fastSlow);
    EXPECT_FALSE(read.showFps);
    EXPECT_TRUE(read.extras);
    EXPECT_EQ(read.language, Language::English);
    // Looks at the raw file, because LoadSettings doesn't show the keys owned by others. KEY_0 and
    // WIN_STYLE must still be there after the save.
    const std::string file = folder.ReadFile("system.ini");
    EXPECT_NE(file.find("KEY_0=44"), std::string::npos);
    EXPECT_NE(file.find("WIN_STYLE=3"), std::string::npos);
    EXPECT_NE(file.find("LANGUAGE=en"), std::string::npos);
}

// Runs each text through both checks, as the two are independent: a web address of moderate length
// is also a valid player name.
TEST(SettingsTextTest, NamesAndServerUrlsAreCheckedAsTheScoreServerTakesThem) {
    struct Case {
        std::string text;
        bool name;
        bool url;
    };
    // Names of 32 letters pass, while 33 letters and the empty name fail. So do control characters
    // (tab, U+0085), broken UTF-8, invisible or direction-changing marks (U+200B, U+202E) and code
    // points that are never characters (U+FDD0, U+1FFFF). An address needs http or https, a host
    // that isn't empty and no blanks. The last row is 7 + 194 = 201 characters long and fails both
    // checks.
    const Case cases[] = {
        {"Ruri", true, false},
        {"瑠璃", true, false},
        {"", false, false},
        {std::string(32, 'a'), true, false},
        {std::string(33, 'a'), false, false},
        {"tab\there", false, false},
        {"bad\xff", false, false},
        {"Aki\u202Ekcolb", false, false},
        {"A\u200Bki", false, false},
        {"Aki\uFDD0", false, false},
        {"Aki\U0001FFFF", false, false},
        {"Aki\u0085", false, false},
        {"http://127.0.0.1:8080", true, true},
        {"https://scores.example/zelvonia", true, true},
        {"http://", true, false},
        {"https:///path", true, false},
        {"ftp://scores.example", true, false},
        {"http://a b", true, false},
        {"http://" + std::string(194, 'a'), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlayerName(c.text), c.name) << c.text;
        EXPECT_EQ(IsServerUrl(c.text), c.url) << c.text;
    }
}

TEST(SettingsLevelTest, VolumesScaleThePlatformLevel) {
    struct Case {
        int percent;
        int volume;
        int level;
    };
    // The level is the volume times the percentage, rounded to the nearest whole number: 50% of
    // 255 is 127.5 and gives 128, and 10% of 127 is 12.7 and gives 13. Negative volumes scale the
    // same way, and 100% changes nothing.
    const Case cases[] = {{100, 255, 255}, {100, -6, -6}, {50, 255, 128}, {0, 255, 0},
                          {40, 200, 80},   {10, 127, 13}, {50, -6, -3}};
    for (const Case& c : cases) {
        Settings settings;
        // Music and effects get the same percentage, so one table serves both functions.
        settings.musicVolume = c.percent;
        settings.seVolume = c.percent;
        EXPECT_EQ(settings.MusicLevel(c.volume), c.level) << c.percent << "% of " << c.volume;
        EXPECT_EQ(settings.SeLevel(c.volume), c.level) << c.percent << "% of " << c.volume;
    }
}

} // namespace
