#pragma once
// A region on 16-bit coordinates: a set of disjoint rectangles kept in bands, with the five
// combine modes. Win32 region types: NULLREGION 1, SIMPLEREGION 2, COMPLEXREGION 3.

#include "winapi/System/CHObject.h"
#include "winapi/User Interface/WinUser.h"

#include <vector>

#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

class CHRegion : public CHObject {
public:
    struct Box {
        int32_t left, top, right, bottom;
    };

    CHRegion();
    CHRegion(uint32_t count, const POINT* points);
    explicit CHRegion(const RECT& rect);

    bool IsValid() const { return true; }
    int GetType() const;
    void GetBounds(RECT& out) const;
    void Set(uint32_t count, const POINT* points);
    void Set(const RECT& rect);
    void Combine(const CHRegion* a, const CHRegion* b, uint32_t mode);
    void Offset(long dx, long dy);
    bool Contains(int32_t x, int32_t y) const;
    bool IsEmpty() const { return mBoxes.empty(); }
    const std::vector<Box>& GetBoxes() const { return mBoxes; }

private:
    std::vector<Box> mBoxes; // disjoint, banded top to bottom, left to right
};

extern "C" {
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int GetRgnBox(HRGN region, RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
}

namespace Carapace {
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
} // namespace Carapace
