/*
 * Checks reading single entries from an encrypted archive, and which entry names are acceptable.
 * PackedDat writes a small dat/ folder and packs it with RunPack; its tests then call
 * ReadArchiveEntry and compare the bytes with the loose files or provoke a failure. Other tests
 * build archives by hand with WriteRawArchive, which also stores unsafe names and plain entries.
 * An absent entry or archive has to fail silently, while one that cannot be used is reported on
 * standard error once, however many reads fail.
 */
#include "ArchiveBytes.h"
#include "TempFolder.h"

#include "platform/files/archive/Archive.h"
#include "platform/files/archive/ArchiveKey.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const char* const WrongKey = "wrongkey0000";

std::size_t LineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// A small dat/ folder and the archive packed from it.
class PackedDat : public ::testing::Test {
protected:
    // The random 200000 bytes hardly compress and outweigh all else, about 3000 bytes, so the
    // middle of the archive falls inside img/back.png wherever that entry is stored. The empty
    // file covers an entry of length zero.
    void SetUp() override {
        folder.Write("dat/img/back.png", RandomBytes(200000, 1));
        folder.Write("dat/se/chi.ogg", RandomBytes(3000, 2));
        folder.Write("dat/music/Song/Song/info.txt", Bytes("title:Song;\ncomposer:Me;\n"));
        folder.Write("dat/music/Song/Song/score/easy.csv", Bytes("0,1,0,0\n"));
        folder.Write("dat/empty.txt", {});
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunPack({(folder.Path() / "dat").string()}), 0);
        testing::internal::GetCapturedStdout();
    }

    std::string ArchivePath() const { return (folder.Path() / "dat.vrq").string(); }
    std::vector<std::uint8_t> Loose(const std::string& name) const {
        return TempFolder::Read(folder.Path() / "dat" / name);
    }

    const std::vector<std::string> names = {"img/back.png", "se/chi.ogg", "music/Song/Song/info.txt",
                                            "music/Song/Song/score/easy.csv", "empty.txt"};
    TempFolder folder;
};

TEST_F(PackedDat, EveryEntryEqualsItsLooseFile) {
    for (const std::string& name : names) {
        // Starts with other bytes to show that a read replaces the vector's contents instead of
        // adding to them; empty.txt has to leave it empty.
        std::vector<std::uint8_t> contents = {1, 2, 3};
        EXPECT_TRUE(ReadArchiveEntry(ArchivePath(), ArchiveKey(), name, contents)) << name;
        EXPECT_EQ(contents, Loose(name)) << name;
    }
}

TEST_F(PackedDat, AbsentEntriesAreMissingWithoutComplaint) {
    testing::internal::CaptureStderr();
    // None of these is an entry: a folder is not one, upper and lower case differ, and names begin
    // below dat/ and not with it.
    for (const std::string name : {"img/none.png", "img", "img/", "IMG/back.png", "dat/img/back.png", ""}) {
        std::vector<std::uint8_t> contents;
        EXPECT_FALSE(ReadArchiveEntry(ArchivePath(), ArchiveKey(), name, contents)) << name;
    }
    std::vector<std::uint8_t> contents;
    EXPECT_FALSE(ReadArchiveEntry((folder.Path() / "none.vrq").string(), ArchiveKey(), names[0], contents));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PackedDat, WrongKeyReadsNothingAndComplainsOnceWithoutTheKey) {
    testing::internal::CaptureStderr();
    for (const std::string& name : names) {
        std::vector<std::uint8_t> contents = {7};
        EXPECT_FALSE(ReadArchiveEntry(ArchivePath(), WrongKey, name, contents)) << name;
        EXPECT_EQ(contents, std::vector<std::uint8_t>{7}) << name;
    }
    const std::string complaint = testing::internal::GetCapturedStderr();
    // Five reads fail but one line is written, so the reader has to remember between calls that it
    // already complained.
    EXPECT_EQ(LineCount(complaint), 1u) << complaint;
    EXPECT_NE(complaint.find(ArchivePath()), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find(WrongKey), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find(ArchiveKey()), std::string::npos) << complaint;

    // The right key still opens the same archive.
    std::vector<std::uint8_t> contents;
    EXPECT_TRUE(ReadArchiveEntry(ArchivePath(), ArchiveKey(), names[0], contents));
}

TEST_F(PackedDat, DamagedArchivesNeverYieldWrongBytesAndComplainOnce) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    // Each function changes the packed bytes in place. An XOR with a value other than zero is sure
    // to alter the byte.
    const std::vector<Damage> damages = {
        {"cut in half", [](auto& bytes) { bytes.resize(bytes.size() / 2); }},
        {"last bytes cut", [](auto& bytes) { bytes.resize(bytes.size() - 10); }},
        {"empty", [](auto& bytes) { bytes.clear(); }},
        {"garbage", [](auto& bytes) { bytes = RandomBytes(bytes.size(), 3); }},
        // The middle of the file lies in the biggest entry's encrypted data.
        {"byte flipped", [](auto& bytes) { bytes[bytes.size() / 2] ^= 0x5A; }},
        {"bytes zeroed", [](auto& bytes) { std::fill(bytes.begin() + 1000, bytes.begin() + 1100, 0); }},
    };
    const std::vector<std::uint8_t> packed = TempFolder::Read(ArchivePath());
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> bytes = packed;
        damage.apply(bytes);
        // A file of its own for each damage means that an earlier complaint cannot silence this
        // one.
        const std::string damaged =
            folder.Write(std::string("damaged ") + damage.what + ".vrq", bytes).string();

        testing::internal::CaptureStderr();
        std::vector<std::uint8_t> contents;
        // The big image has to fail under each damage. The smaller entries may lie outside the
        // damaged part, so the loop below lets them succeed, but only with the right bytes.
        EXPECT_FALSE(ReadArchiveEntry(damaged, ArchiveKey(), "img/back.png", contents)) << damage.what;
        for (const std::string& name : names) {
            contents.clear();
            if (ReadArchiveEntry(damaged, ArchiveKey(), name, contents)) {
                EXPECT_EQ(contents, Loose(name)) << damage.what << ": " << name;
            }
        }
        const std::string complaint = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LineCount(complaint), 1u) << damage.what << ": " << complaint;
        EXPECT_NE(complaint.find(damaged), std::string::npos) << damage.what << ": " << complaint;
    }
}

TEST_F(PackedDat, RepackedArchiveIsReadAfresh) {
    std::vector<std::uint8_t> contents;
    // This first read gives the reader the chance to keep the old archive; without it the second
    // could not show that a repacked file at the same path is noticed.
    ASSERT_TRUE(ReadArchiveEntry(ArchivePath(), ArchiveKey(), "se/chi.ogg", contents));
    folder.Write("dat/se/chi.ogg", Bytes("a new sound"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunPack({(folder.Path() / "dat").string()}), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ReadArchiveEntry(ArchivePath(), ArchiveKey(), "se/chi.ogg", contents));
    EXPECT_EQ(contents, Bytes("a new sound"));
}

// Refusing a name must not cost the rest, so ok.png in the same archive still has to be read. The
// others are asked for by exactly the names they were stored under.
TEST(ArchiveReader, IgnoresEntriesThatLeaveDat) {
    TempFolder folder;
    const std::string archive = (folder.Path() / "dat.vrq").string();
    const std::vector<std::string> unsafe = {
        "../x.png",           "/x.png",   "img/../../x.png", "..\\x.png",
        "img\\..\\..\\x.png", "C:/x.png", "./x.png",         "img//x.png"};
    std::vector<RawEntry> entries = {{"ok.png", Bytes("inside"), true}};
    for (const std::string& name : unsafe) {
        entries.push_back({name, Bytes("outside"), true});
    }
    ASSERT_TRUE(WriteRawArchive(archive, entries, ArchiveKey()));

    std::vector<std::uint8_t> contents;
    EXPECT_TRUE(ReadArchiveEntry(archive, ArchiveKey(), "ok.png", contents));
    EXPECT_EQ(contents, Bytes("inside"));
    for (const std::string& name : unsafe) {
        contents.clear();
        EXPECT_FALSE(ReadArchiveEntry(archive, ArchiveKey(), name, contents)) << name;
        EXPECT_TRUE(contents.empty()) << name;
    }
}

// The key is right here, and the false marks the entry as not encrypted. Unlike an absent entry,
// it is refused with a complaint.
TEST(ArchiveReader, RefusesPlainEntries) {
    TempFolder folder;
    const std::string archive = (folder.Path() / "dat.vrq").string();
    ASSERT_TRUE(WriteRawArchive(archive, {{"plain.txt", Bytes("not encrypted"), false}}, ArchiveKey()));

    testing::internal::CaptureStderr();
    std::vector<std::uint8_t> contents;
    EXPECT_FALSE(ReadArchiveEntry(archive, ArchiveKey(), "plain.txt", contents));
    EXPECT_EQ(LineCount(testing::internal::GetCapturedStderr()), 1u);
}

TEST(ArchiveEntryName, SafeOnlyWhenItStaysInsideDat) {
    // Two dots matter only as a whole segment, so ..a and a..b pass, while img/.. fails even
    // though it leads no further than dat/ itself. The last name is given its length of 3, since a
    // C string would end at the null byte and test just "a".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"img/back.png", true},
        {"music/Song/Song/info.txt", true},
        {"a..b/c.d", true},
        {"..a", true},
        {"", false},
        {"..", false},
        {"../x", false},
        {"img/../../x", false},
        {"img/..", false},
        {"/etc/passwd", false},
        {"..\\x", false},
        {"img\\x", false},
        {"C:/x", false},
        {"c:x", false},
        {"./x", false},
        {"img/./x", false},
        {"img//x", false},
        {"img/", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(IsSafeEntryName(name), safe) << name;
    }
}

} // namespace
