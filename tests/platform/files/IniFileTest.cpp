/*
 * Checks ReadIniInt, ReadIniString and WriteIniString against a real settings.ini in a temporary
 * folder. The read tests put a whole file text on disk and compare one lookup, with a default that
 * shows when nothing usable was found. The write tests compare the complete file afterwards, so
 * untouched lines, line endings and the place of a new key all belong to the expected result.
 */
#include "platform/files/IniFile.h"

#include "TestGame.h"

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempGameFolder folder;
    // Built from folder, so folder must stay declared above it: members are initialised in the
    // order of their declaration.
    const std::string path = folder.Path() + "/settings.ini";
};

struct IntCase {
    const char* name;
    const char* file;
    int expected;
};

class IniReadIntTest : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IniReadIntTest, ReadsLikeThePrivateProfileReader) {
    folder.WriteFile("settings.ini", GetParam().file);
    // The default of -7 is no value written in any case, so an expected -7 proves the default came
    // back, while an expected 0 proves the text was parsed as a number.
    EXPECT_EQ(ReadIniInt(path, "Config", "KEY_0", -7), GetParam().expected);
}

// In the garbage case "[Config" has no closing bracket and ";KEY_0=3" is commented out, so 8 is
// the first value that counts. The huge value has twenty digits and must stop at the largest int
// instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadIntTest,
    ::testing::Values(IntCase{"plain", "[Config]\nKEY_0=44\n", 44},
                      IntCase{"spacesAroundEverything", "  [ Config ]  \n  KEY_0  =  12  \n", 12},
                      IntCase{"namesWithoutCase", "[config]\nkey_0=5\n", 5},
                      IntCase{"negative", "[Config]\nKEY_0=-3\n", -3},
                      IntCase{"trailingGarbageEndsTheNumber", "[Config]\nKEY_0=17abc\n", 17},
                      IntCase{"garbageValueIsZero", "[Config]\nKEY_0=abc\n", 0},
                      IntCase{"emptyValueIsDefault", "[Config]\nKEY_0=\n", -7},
                      IntCase{"missingKeyIsDefault", "[Config]\nKEY_1=4\n", -7},
                      IntCase{"keyInOtherSectionIsDefault", "[Other]\nKEY_0=4\n[Config]\n", -7},
                      IntCase{"keyBeforeAnySectionIsDefault", "KEY_0=4\n[Config]\n", -7},
                      IntCase{"firstOfTwoWins", "[Config]\nKEY_0=1\nKEY_0=2\n", 1},
                      IntCase{"crlfLines", "[Config]\r\nKEY_0=36\r\n", 36},
                      IntCase{"garbageLinesIgnored",
                              "\x01\x02junk\n[Config\n=9\n;KEY_0=3\n[Config]\nnoise\nKEY_0=8\n", 8},
                      IntCase{"hugeValueSaturates", "[Config]\nKEY_0=99999999999999999999\n", 2147483647},
                      IntCase{"quotedValue", "[Config]\nKEY_0=\"21\"\n", 21}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileGivesDefault) {
    EXPECT_EQ(ReadIniInt(path, "Config", "KEY_0", 42), 42);
}

TEST_F(IniFileTest, StringValuesAreTrimmedAndUnquoted) {
    // LANGUAGE has spaces on both sides and a carriage return after the value, all of which must
    // go, while the space inside the quoted NAME must stay. EMPTY exists without a value and gives
    // "" here, whereas ReadIniInt gives its default for an empty value.
    folder.WriteFile("settings.ini", "[Config]\nLANGUAGE =  en \r\nNAME='a b'\nEMPTY=\n");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"LANGUAGE", "en"}, {"language", "en"}, {"NAME", "a b"}, {"EMPTY", ""}, {"MISSING", "-"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIniString(path, "Config", c.key, "-"), c.value) << c.key;
    }
    EXPECT_EQ(ReadIniString(folder.Path() + "/none.ini", "Config", "LANGUAGE", "ja"), "ja");
}

TEST_F(IniFileTest, WriteCreatesFileAndSection) {
    ASSERT_TRUE(WriteIniString(path, "Config", "WIN_STYLE", "4"));
    EXPECT_EQ(folder.ReadFile("settings.ini"), "[Config]\nWIN_STYLE=4\n");
    EXPECT_EQ(ReadIniInt(path, "Config", "WIN_STYLE", 0), 4);
}

TEST_F(IniFileTest, WriteReplacesKeyAndKeepsEveryOtherLine) {
    // The section matches without regard to case and its header keeps its spelling. The key's line
    // is written anew with the caller's spelling and no spaces, so "win_style = 2" becomes
    // "WIN_STYLE=5".
    folder.WriteFile("settings.ini", "; player notes\n[config]\nwin_style = 2\nKEY_0=33\n\n[Other]\nX=1\n");
    ASSERT_TRUE(WriteIniString(path, "Config", "WIN_STYLE", "5"));
    EXPECT_EQ(folder.ReadFile("settings.ini"),
              "; player notes\n[config]\nWIN_STYLE=5\nKEY_0=33\n\n[Other]\nX=1\n");
}

TEST_F(IniFileTest, WriteAddsMissingKeyAtTheEndOfItsSection) {
    folder.WriteFile("settings.ini", "[Config]\nKEY_0=33\n\n[Other]\nX=1\n");
    ASSERT_TRUE(WriteIniString(path, "Config", "KEY_1", "36"));
    // The new key follows the last key of its section and goes before the blank line, which still
    // separates the two sections.
    EXPECT_EQ(folder.ReadFile("settings.ini"), "[Config]\nKEY_0=33\nKEY_1=36\n\n[Other]\nX=1\n");
}

TEST_F(IniFileTest, WriteAddsMissingSectionAndKeepsCrlf) {
    folder.WriteFile("settings.ini", "[Other]\r\nX=1\r\n");
    ASSERT_TRUE(WriteIniString(path, "Config", "KEY_3", "37"));
    // Both added lines end in CRLF because the existing lines do.
    EXPECT_EQ(folder.ReadFile("settings.ini"), "[Other]\r\nX=1\r\n[Config]\r\nKEY_3=37\r\n");
    EXPECT_EQ(ReadIniInt(path, "Config", "KEY_3", 0), 37);
    EXPECT_EQ(ReadIniInt(path, "Other", "X", 0), 1);
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
    // A missing file is created, but a missing parent folder makes the write return false.
    EXPECT_FALSE(WriteIniString(folder.Path() + "/no/such/settings.ini", "Config", "KEY_0", "1"));
}

} // namespace
