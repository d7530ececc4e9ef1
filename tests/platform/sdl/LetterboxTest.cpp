/*
 * Checks the fitting of the 640x480 client picture into windows of other sizes: the viewport it
 * gets, and the way back from window pixels to client pixels.
 */
#include "platform/sdl/video/Letterbox.h"

#include <gtest/gtest.h>

TEST(LetterboxTest, PictureIsScaledToFitAndCentred) {
    struct Case {
        int width;
        int height;
        SDL_Rect viewport;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 1920x1080 the scales
    // are 3 and 2.25, so the picture is 1440 wide and 480 pixels remain, 240 on each side.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},     {960, 720, {0, 0, 960, 720}},   {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}}, {800, 800, {0, 100, 800, 600}},
    };
    for (const Case& c : cases) {
        const SDL_Rect got = Letterbox(c.width, c.height).Viewport();
        EXPECT_TRUE(SDL_RectEquals(&got, &c.viewport)) << c.width << "x" << c.height << " gave " << got.x
                                                       << "," << got.y << " " << got.w << "x" << got.h;
    }
}

TEST(LetterboxTest, WindowPixelsMapToClientPixelsThroughTheBars) {
    struct Case {
        int width;
        int height;
        SDL_Point window;
        SDL_Point client;
    };
    // Results round down and are not clamped to the picture. At scale 2.25, x 1679 gives 1439 /
    // 2.25 = 639.6, so 639; x 100 gives -140 / 2.25 = -62.2, so -63, where cutting towards zero
    // would give -62.
    const Case cases[] = {
        {1920, 1080, {240, 0}, {0, 0}},       {1920, 1080, {1679, 1079}, {639, 479}},
        {1920, 1080, {960, 540}, {320, 240}}, {1920, 1080, {100, 540}, {-63, 240}}, // on the left bar
        {1920, 1080, {1700, 10}, {648, 4}},   {960, 720, {480, 360}, {320, 240}},
        {960, 720, {959, 719}, {639, 479}},   {1280, 960, {639, 479}, {319, 239}},
        {1280, 960, {640, 480}, {320, 240}},  {1280, 1024, {10, 20}, {5, -6}}, // above the picture
    };
    for (const Case& c : cases) {
        const SDL_Point got = Letterbox(c.width, c.height).ToClient(c.window.x, c.window.y);
        EXPECT_EQ(got.x, c.client.x) << c.width << "x" << c.height << " at " << c.window.x << ","
                                     << c.window.y;
        EXPECT_EQ(got.y, c.client.y) << c.width << "x" << c.height << " at " << c.window.x << ","
                                     << c.window.y;
    }
}
