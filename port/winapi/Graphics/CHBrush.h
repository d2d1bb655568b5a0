#pragma once
// A solid brush. A top byte of 1 marks a palette index (low 16 bits), 2 a palette colour.

#include "classlib/Carbon/Graphics/CGraphicsTypes.h"
#include "winapi/System/CHObject.h"
#include "winapi/WinTypes.h"

class CHPalette;

class CHBrush : public CHObject {
public:
    explicit CHBrush(uint32_t colour);
    explicit CHBrush(const RGBColor& colour);
    // The colour to draw with, resolved against the palette.
    uint32_t GetColour(const CHPalette* palette) const;
    uint32_t GetStoredColour() const { return mColour; }
    const void* GetPattern() const { return nullptr; }

private:
    uint32_t mColour;
};

extern "C" BOOL DeleteObject(HGDIOBJ object);
