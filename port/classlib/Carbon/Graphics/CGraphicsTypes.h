#pragma once
// Geometry and colour records of the graphics classes: Core Graphics points and rectangles
// (floats), QuickDraw rectangles (16-bit) and QuickDraw colours (16 bits a channel).

#include <cstdint>

struct CGPoint {
    float x = 0, y = 0;
};

struct CGSize {
    float width = 0, height = 0;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};

// QuickDraw rectangle.
struct Rect {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct RGBColor {
    uint16_t red = 0, green = 0, blue = 0;
};

inline CGRect CGRectMake(float x, float y, float width, float height)
{
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}
