#pragma once
// Tests of a suite that share one temporary game folder with stand-in pictures and sounds, the
// current directory from before the first test until after the last.
#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

class StandInFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempGameFolder();
        WriteStandInAssets(folder->Path());
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

private:
    static inline TempGameFolder* folder = nullptr;
};
