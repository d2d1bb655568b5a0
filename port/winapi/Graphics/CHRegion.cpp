#include "winapi/Graphics/CHRegion.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Wrap16(long v)
{
    return int32_t(int16_t(uint16_t(uint32_t(v) & 0xFFFF)));
}

using Box = CHRegion::Box;

// Rebuilds a banded, disjoint list from an inside test over the grid the edges span.
template <typename Inside>
std::vector<Box> Build(std::vector<int32_t> xs, std::vector<int32_t> ys, Inside inside)
{
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Box> out;
    std::vector<std::pair<int32_t, int32_t>> previous;
    size_t previousStart = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const int32_t y0 = ys[j], y1 = ys[j + 1];
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (!inside(xs[i], y0))
                continue;
            if (!spans.empty() && spans.back().second == xs[i])
                spans.back().second = xs[i + 1];
            else
                spans.emplace_back(xs[i], xs[i + 1]);
        }
        // A band with the same spans as the one just above extends it downwards.
        if (!spans.empty() && spans == previous && !out.empty() && out.back().bottom == y0) {
            for (size_t k = previousStart; k < out.size(); ++k)
                out[k].bottom = y1;
            continue;
        }
        previousStart = out.size();
        for (auto& s : spans)
            out.push_back(Box{s.first, y0, s.second, y1});
        previous = std::move(spans);
    }
    return out;
}

bool BoxesContain(const std::vector<Box>& boxes, int32_t x, int32_t y)
{
    for (const Box& b : boxes)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
            return true;
    return false;
}

} // namespace

CHRegion::CHRegion()
    : CHObject(kHandleRegion)
{
}

CHRegion::CHRegion(uint32_t count, const POINT* points)
    : CHObject(kHandleRegion)
{
    if (count)
        Set(count, points);
}

CHRegion::CHRegion(const RECT& rect)
    : CHObject(kHandleRegion)
{
    Set(rect);
}

int CHRegion::GetType() const
{
    if (mBoxes.empty())
        return NULLREGION;
    return mBoxes.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void CHRegion::GetBounds(RECT& out) const
{
    out = RECT{0, 0, 0, 0};
    if (mBoxes.empty())
        return;
    out = RECT{mBoxes[0].left, mBoxes[0].top, mBoxes[0].right, mBoxes[0].bottom};
    for (const Box& b : mBoxes) {
        out.left = std::min(out.left, LONG(b.left));
        out.top = std::min(out.top, LONG(b.top));
        out.right = std::max(out.right, LONG(b.right));
        out.bottom = std::max(out.bottom, LONG(b.bottom));
    }
}

void CHRegion::Set(const RECT& rect)
{
    mBoxes.clear();
    const Box b{Wrap16(rect.left), Wrap16(rect.top), Wrap16(rect.right), Wrap16(rect.bottom)};
    if (b.left < b.right && b.top < b.bottom)
        mBoxes.push_back(b);
}

void CHRegion::Set(uint32_t count, const POINT* points)
{
    mBoxes.clear();
    if (count == 0 || !points)
        return;
    std::vector<std::pair<int32_t, int32_t>> p(count);
    int32_t minY = INT32_MAX, maxY = INT32_MIN;
    for (uint32_t i = 0; i < count; ++i) {
        p[i] = {Wrap16(points[i].x), Wrap16(points[i].y)};
        minY = std::min(minY, p[i].second);
        maxY = std::max(maxY, p[i].second);
    }
    // Even-odd fill of the closed outline, one pixel row at a time, sampled at the row centre.
    std::vector<Box> rows;
    for (int32_t y = minY; y < maxY; ++y) {
        const double sy = y + 0.5;
        std::vector<int32_t> xs;
        for (uint32_t i = 0; i < count; ++i) {
            const auto& a = p[i];
            const auto& b = p[(i + 1) % count];
            if ((a.second <= sy) == (b.second <= sy))
                continue;
            const double t = (sy - a.second) / double(b.second - a.second);
            xs.push_back(int32_t(std::lround(a.first + t * (b.first - a.first))));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            if (xs[k] < xs[k + 1])
                rows.push_back(Box{xs[k], y, xs[k + 1], y + 1});
    }
    std::vector<int32_t> gx, gy;
    for (const Box& b : rows) {
        gx.push_back(b.left);
        gx.push_back(b.right);
        gy.push_back(b.top);
        gy.push_back(b.bottom);
    }
    mBoxes = Build(gx, gy, [&](int32_t x, int32_t y) { return BoxesContain(rows, x, y); });
}

void CHRegion::Combine(const CHRegion* a, const CHRegion* b, uint32_t mode)
{
    if (mode < RGN_AND || mode > RGN_COPY || !a)
        return;
    if (mode == RGN_COPY) {
        mBoxes = a->mBoxes;
        return;
    }
    if (!b)
        return;
    const std::vector<Box> first = a->mBoxes;
    const std::vector<Box> second = b->mBoxes;
    std::vector<int32_t> xs, ys;
    for (const auto* list : {&first, &second})
        for (const Box& box : *list) {
            xs.push_back(box.left);
            xs.push_back(box.right);
            ys.push_back(box.top);
            ys.push_back(box.bottom);
        }
    mBoxes = Build(xs, ys, [&](int32_t x, int32_t y) {
        const bool inA = BoxesContain(first, x, y);
        const bool inB = BoxesContain(second, x, y);
        switch (mode) {
        case RGN_AND: return inA && inB;
        case RGN_OR: return inA || inB;
        case RGN_XOR: return inA != inB;
        default: return inA && !inB;
        }
    });
}

void CHRegion::Offset(long dx, long dy)
{
    const int32_t ox = Wrap16(dx), oy = Wrap16(dy);
    for (Box& b : mBoxes) {
        b.left = Wrap16(b.left + ox);
        b.right = Wrap16(b.right + ox);
        b.top = Wrap16(b.top + oy);
        b.bottom = Wrap16(b.bottom + oy);
    }
    // A box that wrapped around the 16-bit range is no longer a box.
    mBoxes.erase(std::remove_if(mBoxes.begin(), mBoxes.end(),
                                [](const Box& b) { return b.left >= b.right || b.top >= b.bottom; }),
                 mBoxes.end());
}

bool CHRegion::Contains(int32_t x, int32_t y) const
{
    return BoxesContain(mBoxes, x, y);
}

namespace {
CHRegion* AsRegion(HRGN handle)
{
    CHObject* object = CHObject::FromHandle(handle);
    if (!handle || !CHObject::IsValid(object) || object->GetType() != kHandleRegion)
        return nullptr;
    return static_cast<CHRegion*>(object);
}
} // namespace

extern "C" HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return reinterpret_cast<HRGN>(new CHRegion(RECT{left, top, right, bottom}));
}

extern "C" HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return nullptr;
    return reinterpret_cast<HRGN>(new CHRegion(*rect));
}

extern "C" HRGN CreatePolygonRgn(const POINT* points, int count, int)
{
    if (!points || count < 0)
        return nullptr;
    return reinterpret_cast<HRGN>(new CHRegion(uint32_t(count), points));
}

extern "C" int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    CHRegion* d = AsRegion(dest);
    if (!d)
        return 0;
    if (mode >= RGN_AND && mode <= RGN_COPY)
        d->Combine(AsRegion(a), AsRegion(b), uint32_t(mode));
    return d->GetType();
}

extern "C" int GetRgnBox(HRGN region, RECT* rect)
{
    CHRegion* r = AsRegion(region);
    if (!r || !rect)
        return 0;
    r->GetBounds(*rect);
    return r->GetType();
}

extern "C" BOOL IsRectEmpty(const RECT* rect)
{
    if (!rect)
        return TRUE;
    return (rect->left < rect->right && rect->top < rect->bottom) ? FALSE : TRUE;
}

extern "C" BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    if (!IsRectEmpty(a) && !IsRectEmpty(b) && a->left < b->right && b->left < a->right && a->top < b->bottom &&
        b->top < a->bottom) {
        *dest = RECT{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                     std::min(a->bottom, b->bottom)};
        return TRUE;
    }
    *dest = RECT{0, 0, 0, 0};
    return FALSE;
}

namespace Carapace {

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    if (CHRegion* r = AsRegion(region))
        r->Set(RECT{left, top, right, bottom});
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    CHRegion* r = AsRegion(region);
    if (!r)
        return 0;
    r->Offset(dx, dy);
    return r->GetType();
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

} // namespace Carapace
