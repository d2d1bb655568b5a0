#pragma once
// A pen: style, width (0 is stored as 1) and colour.

#include "winapi/System/CHObject.h"

class CHPen : public CHObject {
public:
    CHPen(uint32_t style, uint32_t width, uint32_t colour)
        : CHObject(kHandlePen), mStyle(style), mWidth(width ? width : 1), mColour(colour) {}
    uint32_t GetStyle() const { return mStyle; }
    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetColour() const { return mColour; }

private:
    uint32_t mStyle;
    uint32_t mWidth;
    uint32_t mColour;
};
