// Update regions in window coordinates, visible regions for device contexts, and the host's
// draw-content event turned into WM_PAINT down the window tree.

#include "winapi/User Interface/CHWindow.h"

#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHRegion.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <cstring>

namespace {

int32_t WrapTo16Bits(float v)
{
    return int32_t(int16_t(int32_t(v)));
}

RECT FrameRect(const CGRect& r)
{
    return RECT{LONG(r.origin.x), LONG(r.origin.y), LONG(r.origin.x + r.size.width), LONG(r.origin.y + r.size.height)};
}

// Adds the rectangle (the whole window when null) to a visible window's update region, or
// takes it away; a missing or hidden window succeeds with nothing to do.
BOOL MarkUpdate(HWND hwnd, const RECT* rect, bool invalidate)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window || !window->IsVisible(true))
        return TRUE;
    if (rect) {
        CHRegion area(*rect);
        window->SetUpdateRegion(&area, invalidate);
    } else {
        window->SetUpdateRegion(nullptr, invalidate);
    }
    return TRUE;
}

} // namespace

void CHWindow::SetUpdateRegion(const CHRegion* region, bool invalidate)
{
    if (!mRedrawAllowed)
        return;
    const CGPoint o = GetClientOffset();
    const RECT whole{LONG(-o.x), LONG(-o.y), LONG(mFrame.size.width), LONG(mFrame.size.height)};
    if (region)
        mScratchRegion->Combine(region, nullptr, RGN_COPY);
    else
        mScratchRegion->Set(whole);
    mUpdateRegion->Combine(mUpdateRegion, mScratchRegion, invalidate ? RGN_OR : RGN_DIFF);
    CHRegion bounds(whole);
    mUpdateRegion->Combine(mUpdateRegion, &bounds, RGN_AND);
    if (!invalidate) {
        if (mParent) {
            CHRegion area;
            if (region)
                area.Combine(region, nullptr, RGN_COPY);
            else
                area.Set(RECT{0, 0, LONG(mFrame.size.width), LONG(mFrame.size.height)});
            area.Offset(WrapTo16Bits(mFrame.origin.x), WrapTo16Bits(mFrame.origin.y));
            mParent->SetUpdateRegion(&area, false);
        }
        return;
    }
    RECT box;
    mUpdateRegion->GetBounds(box);
    if (IsRectEmpty(&box))
        return;
    for (CHWindow* child : mChildren) {
        RECT overlap;
        const RECT childRect = FrameRect(child->mFrame);
        if (!IntersectRect(&overlap, &childRect, &box))
            continue;
        CHRegion area(overlap);
        area.Offset(-WrapTo16Bits(child->mFrame.origin.x), -WrapTo16Bits(child->mFrame.origin.y));
        child->SetUpdateRegion(&area, true);
    }
    if (mRoot->mDrawingAllowed && mVisible) {
        const float dx = mRootOffset.x + o.x, dy = mRootOffset.y + o.y;
        Host::GetWindowBackend().Invalidate(mRoot->mHostWindow,
                                            Host::HostRect{float(box.left) + dx, float(box.top) + dy,
                                                           float(box.right - box.left), float(box.bottom - box.top)});
    }
}

void CHWindow::CalculateVisibleRegion(CHRegion* v, bool client, bool clipChildren)
{
    if (!v)
        return;
    auto ownRect = [client](CHWindow* w) {
        CGRect r;
        w->GetFrame(r, client);
        return RECT{0, 0, LONG(r.size.width), LONG(r.size.height)};
    };
    if (!IsVisible(true)) {
        v->Set(RECT{0, 0, 0, 0});
        return;
    }
    v->Set(ownRect(this));
    auto subtractSiblings = [&](CHWindow* w) {
        if (!w->mParent || !(w->GetValue(GWL_STYLE) & WS_CLIPSIBLINGS))
            return;
        for (CHWindow* sibling : w->mParent->mChildren) {
            if (sibling == w || !sibling->mVisible)
                continue;
            const CGPoint at = ConvertPoint(CGPoint{0, 0}, sibling, this);
            CHRegion area(RECT{LONG(at.x), LONG(at.y), LONG(at.x + sibling->mFrame.size.width),
                               LONG(at.y + sibling->mFrame.size.height)});
            v->Combine(v, &area, RGN_DIFF);
        }
    };
    subtractSiblings(this);
    if (clipChildren && (GetValue(GWL_STYLE) & WS_CLIPCHILDREN)) {
        for (CHWindow* child : mChildren) {
            if (!child->mVisible)
                continue;
            CGRect r;
            child->GetFrame(r, client);
            CHRegion area(FrameRect(r));
            v->Combine(v, &area, RGN_DIFF);
        }
    }
    for (CHWindow* ancestor = mParent; ancestor; ancestor = ancestor->mParent) {
        const RECT size = ownRect(ancestor);
        const CGPoint at = ConvertPoint(CGPoint{0, 0}, ancestor, this);
        CHRegion area(RECT{LONG(at.x), LONG(at.y), LONG(at.x) + size.right, LONG(at.y) + size.bottom});
        v->Combine(v, &area, RGN_AND);
        subtractSiblings(ancestor);
    }
}

int32_t CHWindow::DoWindowDrawContent()
{
    const RECT area{LONG(-32767), LONG(-32767), 32767, 32767};
    mDrawingAllowed = false;
    InvalidateRect(AsHWND(), &area, FALSE);
    DrawWindowContent(area);
    mDrawingAllowed = true;
    return kEventNoErr;
}

void CHWindow::DrawWindowContent(const RECT& d)
{
    const HWND self = AsHWND();
    if (!mUpdateRegion->IsEmpty()) {
        if (mParent)
            SendMessageW(self, WM_NCPAINT, 1, 0);
        SendMessageA(self, WM_PAINT, 0, 0);
        if (!FromHandle(self))
            return;
    }
    const std::vector<CHWindow*> children = mChildren;
    for (CHWindow* child : children) {
        if (!FromHandle(child->AsHWND()) || !child->mVisible)
            continue;
        RECT overlap;
        const RECT childRect = FrameRect(child->mFrame);
        if (!IntersectRect(&overlap, &childRect, &d))
            continue;
        Carapace::OffsetRect(&overlap, -LONG(child->mFrame.origin.x), -LONG(child->mFrame.origin.y));
        child->DrawWindowContent(overlap);
    }
}

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL)
{
    if (!hwnd) {
        for (CHWindow* root : CHWindow::GetWindowList(true)) {
            if (!root->IsVisible(true))
                continue;
            const HWND h = root->AsHWND();
            if (HDC dc = GetWindowDC(h)) {
                SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                ReleaseDC(h, dc);
            }
            if (CHWindow* still = CHWindow::FromHandle(h))
                still->SetUpdateRegion(nullptr, true);
        }
        return TRUE;
    }
    return MarkUpdate(hwnd, rect, true);
}

extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    if (!hwnd)
        return InvalidateRect(nullptr, nullptr, FALSE);
    return MarkUpdate(hwnd, rect, false);
}

extern "C" BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN regionHandle, UINT flags)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window)
        return FALSE;
    if (!window->IsVisible(true))
        return TRUE;
    RECT area;
    CHObject* object = CHObject::FromHandle(regionHandle);
    if (regionHandle && CHObject::IsValid(object) && object->GetType() == kHandleRegion)
        static_cast<CHRegion*>(object)->GetBounds(area);
    else if (rect)
        area = *rect;
    else
        area = RECT{0, 0, LONG(window->GetFrame().size.width), LONG(window->GetFrame().size.height)};
    if (flags & RDW_INTERNALPAINT) {
        flags |= RDW_INVALIDATE;
        flags &= ~RDW_VALIDATE;
    }
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hwnd, &area, FALSE);
    else if (flags & RDW_VALIDATE)
        ValidateRect(hwnd, &area);
    if (flags & RDW_UPDATENOW)
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    if (flags & RDW_ALLCHILDREN) {
        for (size_t i = 0; CHWindow::FromHandle(hwnd) && i < window->GetNumChildren(); ++i) {
            CHWindow* child = window->GetChildByIndex(i);
            if (!child->IsVisible(false))
                continue;
            RECT childArea = area;
            Carapace::OffsetRect(&childArea, -LONG(child->GetFrame().origin.x), -LONG(child->GetFrame().origin.y));
            RedrawWindow(child->AsHWND(), &childArea, nullptr, flags);
        }
    }
    return TRUE;
}

extern "C" HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (paint)
        std::memset(paint, 0, sizeof *paint);
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window)
        return nullptr;
    const HDC hdc = GetDC(hwnd);
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    if (!dc)
        return nullptr;
    CHRegion* clip = dc->GetClipRegion();
    if (clip && CHObject::IsValid(clip)) {
        if (window->IsVisible(true))
            clip->Combine(clip, window->GetUpdateRegion(), RGN_AND);
        else
            clip->Set(RECT{0, 0, 0, 0});
    }
    if (paint) {
        paint->hdc = hdc;
        if (clip)
            clip->GetBounds(paint->rcPaint);
    }
    window->SetUpdateRegion(nullptr, false);
    const LRESULT erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    if (paint)
        paint->fErase = erased == 0 ? TRUE : FALSE;
    return hdc;
}

extern "C" BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc)
        ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}
