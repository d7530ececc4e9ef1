#pragma once
// One drawing call as the headless backend records it, with the drawing state it was made in.
#include <string>

struct DrawCall {
    enum class Kind { Image, ImageRotated, Quad, Rectangle, Text };
    Kind kind = Kind::Image;
    int image = -1; // image handle; -1 for rectangles and text
    // Image: top-left; ImageRotated: centre; Quad: first corner; Rectangle: (x1, y1); Text: position.
    double x = 0;
    double y = 0;
    // The four corners of what was drawn (top-left, top-right, bottom-right, bottom-left as drawn):
    // Image and Rectangle their box, ImageRotated the rotated box, Quad the given points.
    float cornerX[4] = {};
    float cornerY[4] = {};
    double scale = 1.0;
    double angle = 0.0; // radians
    int transparent = 0;
    int flip = 0;
    int blendMode = 0;
    int blendParam = 0;
    int brightR = 255;
    int brightG = 255;
    int brightB = 255;
    int filterMode = 0;
    unsigned color = 0;     // rectangles and text
    unsigned edgeColor = 0; // text
    bool filled = false;    // rectangles
    std::string text;       // text
};
