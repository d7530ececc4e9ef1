#pragma once
// A fresh game folder with a HeadlessBackend installed, and a Data store to load into.
#include "TestGame.h"
#include "gamedata/Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A complete info.txt; the levels are EASY, NORMAL, HARD, EXPERT.
inline std::string Info(const std::string& title, const std::string& lengthSeconds = "95.5",
                        const std::string& offset = "0", const std::string& levels = "3;5;8;100",
                        const std::string& message = "hello") {
    return "Title:" + title + ";\nExtra:x;\nComposer:Someone;\nBPM:140;\nLength:" + lengthSeconds +
           ";\nOffset:" + offset + ";\n" + levels + ";\nMessage:" + message + ";\n";
}

class SongFolderTest : public testing::Test {
protected:
    SongFolderTest() {
        auto headless = std::make_unique<HeadlessBackend>();
        backend = headless.get();
        InstallBackend(std::move(headless));
    }

    // dat/music/<folder>/<folder>/info.txt
    void AddInfo(const std::string& folderName, const std::string& text) {
        folder.WriteFile("dat/music/" + folderName + "/" + folderName + "/info.txt", text);
    }

    TempGameFolder folder;
    HeadlessBackend* backend = nullptr;
    Data data;
};
