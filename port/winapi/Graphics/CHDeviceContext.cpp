#include "winapi/Graphics/CHDeviceContext.h"

#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/CHFont.h"
#include "winapi/Graphics/CHPalette.h"
#include "winapi/Graphics/CHPen.h"
#include "winapi/Graphics/CHRegion.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CWindowManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

CHBitmap* CHDeviceContext::mDefaultBitmap = nullptr;
CHBrush* CHDeviceContext::mDefaultBrush = nullptr;
CHFont* CHDeviceContext::mDefaultFont = nullptr;
CHPen* CHDeviceContext::mDefaultPen = nullptr;
CHPalette* CHDeviceContext::mDefaultPalette = nullptr;
CHBitmap* CHDeviceContext::mScreenBitmap = nullptr;
CHRegion* CHDeviceContext::mScratchRegion = nullptr;

namespace Carapace {
CHObject* gStockObjects[21] = {};
} // namespace Carapace

namespace {

int16_t TruncTo16Bits(float v)
{
    return int16_t(int32_t(v));
}

// Raw bytes of one pixel of a format holding the colour, for exclusive-or drawing.
void NativePixel(IBPixelFormat format, uint32_t colour, uint8_t out[4])
{
    std::memset(out, 0, 4);
    CImageBuffer::SetPixels(out, format, 1, &colour, 0, nullptr);
}

// Exclusive-or of the pixels x0..x1 of row y with the raw pattern pixel.
void XorRun(CImageBuffer& image, int32_t x0, int32_t x1, int32_t y, const uint8_t pattern[4])
{
    if (image.GetFormat() == kIBFormatMono1) {
        if (!(pattern[0] & 0x80))
            return;
        for (int32_t x = x0; x < x1; ++x)
            *image.GetPixelPtr(uint32_t(x), uint32_t(y)) ^= uint8_t(0x80u >> (x % 8));
        return;
    }
    const uint32_t bytes = image.GetPixelBytes();
    uint8_t* p = image.GetPixelPtr(uint32_t(x0), uint32_t(y));
    for (int32_t x = x0; x < x1; ++x)
        for (uint32_t b = 0; b < bytes; ++b)
            *p++ ^= pattern[b];
}

// Calls fn(x0, x1, y) for every run of the rectangle inside the clip and the image.
template <typename Fn>
void ForEachRun(const CImageBuffer& image, const CHRegion& clip, int32_t left, int32_t top, int32_t right,
                int32_t bottom, Fn fn)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int32_t(image.GetWidth()));
    bottom = std::min(bottom, int32_t(image.GetHeight()));
    for (const CHRegion::Box& b : clip.GetBoxes()) {
        const int32_t l = std::max(left, b.left), r = std::min(right, b.right);
        const int32_t t = std::max(top, b.top), bt = std::min(bottom, b.bottom);
        for (int32_t y = t; y < bt; ++y)
            if (l < r)
                fn(l, r, y);
    }
}

} // namespace

void CHDeviceContext::CreateDefaults()
{
    if (mDefaultBitmap)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    mDefaultBitmap = new CHBitmap(&info, nullptr, true, nullptr, nullptr, 0, 4);
    mDefaultBrush = static_cast<CHBrush*>(CHObject::FromHandle(GetStockObject(BLACK_BRUSH)));
    mDefaultFont = static_cast<CHFont*>(CHObject::FromHandle(GetStockObject(SYSTEM_FONT)));
    mDefaultPen = static_cast<CHPen*>(CHObject::FromHandle(GetStockObject(BLACK_PEN)));
    mDefaultPalette = static_cast<CHPalette*>(CHObject::FromHandle(GetStockObject(DEFAULT_PALETTE)));
    mDefaultBitmap->SetReleasable(false);
    mDefaultBrush->SetReleasable(false);
    mDefaultFont->SetReleasable(false);
    mDefaultPen->SetReleasable(false);
    mDefaultPalette->SetReleasable(false);
    CImageBuffer::InitialiseTables();
}

CHDeviceContext::CHDeviceContext(CHWindow* window, bool client)
    : CHObject(kHandleDeviceContext)
{
    CreateDefaults();
    if (!mScratchRegion)
        mScratchRegion = new CHRegion();
    mWindow = window;
    mSystemClip = new CHRegion();
    mClient = client;
    State state;
    state.bitmap = mDefaultBitmap;
    state.brush = mDefaultBrush;
    state.font = (window && window->GetFont()) ? window->GetFont() : mDefaultFont;
    state.pen = mDefaultPen;
    state.palette = mDefaultPalette;
    mOwnedClip = new CHRegion(RECT{-32767, -32767, 32767, 32767});
    state.clip = mOwnedClip;
    mStates.push_front(state);
}

CHDeviceContext::~CHDeviceContext()
{
    if (mOwnedClip && CHObject::IsValid(mOwnedClip))
        mOwnedClip->Release();
    if (mSystemClip)
        mSystemClip->Release();
}

CHDeviceContext* CHDeviceContext::FromHandle(HDC hdc)
{
    CHObject* object = CHObject::FromHandle(hdc);
    if (!hdc || !CHObject::IsValid(object) || object->GetType() != kHandleDeviceContext)
        return nullptr;
    return static_cast<CHDeviceContext*>(object);
}

void CHDeviceContext::SetBrush(CHBrush* brush)
{
    Current().brush = brush;
    CHObject* nullBrush = CHObject::FromHandle(GetStockObject(NULL_BRUSH));
    Current().nullBrush = brush == static_cast<CHObject*>(nullBrush);
    nullBrush->Release(); // the stock object keeps its table reference
}

void CHDeviceContext::SetPen(CHPen* pen)
{
    Current().pen = pen;
    CHObject* nullPen = CHObject::FromHandle(GetStockObject(NULL_PEN));
    Current().nullPen = pen == static_cast<CHObject*>(nullPen);
    nullPen->Release();
}

void CHDeviceContext::SetClipRegion(CHRegion* region)
{
    if (!mSavedClip) {
        mSavedClip = Current().clip;
        mSystemClip->Combine(mSavedClip, nullptr, RGN_COPY);
    } else if (region == mSavedClip) {
        mSavedClip = nullptr;
        mSystemClip->Set(RECT{0, 0, 0, 0});
    }
    Current().clip = region;
}

CHBitmap* CHDeviceContext::GetBitmap(bool update)
{
    if (update && mWindow && Current().bitmap == mDefaultBitmap) {
        CHBitmap* screen = UpdateWindowBitmap();
        return screen ? screen : Current().bitmap;
    }
    return Current().bitmap;
}

CHBitmap* CHDeviceContext::UpdateWindowBitmap()
{
    if (!mWindow)
        return nullptr;
    CGRect frame;
    mWindow->GetFrame(frame, mClient);
    const LONG w = LONG(frame.size.width), h = LONG(frame.size.height);
    if (mScreenBitmap && (LONG(mScreenBitmap->GetWidth()) != w || LONG(mScreenBitmap->GetHeight()) != h)) {
        mScreenBitmap->Release();
        mScreenBitmap = nullptr;
    }
    if (!mScreenBitmap) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        CHBitmap* bitmap = new CHBitmap(&info, nullptr, true, nullptr, nullptr, 0, 4);
        if (!bitmap->IsUsable()) {
            bitmap->Release();
            return nullptr;
        }
        mScreenBitmap = bitmap;
    }
    // The window's pixels are the renderer's; the copy holds what the layer drew, none.
    return mScreenBitmap;
}

void CHDeviceContext::PopState()
{
    if (mStates.size() > 1)
        mStates.pop_front();
}

LONG CHDeviceContext::GetCaps(uint32_t index)
{
    switch (index) {
    case HORZRES: return mWindow ? LONG(mWindow->GetFrame().size.width) : LONG(mDisplay.GetWidth());
    case VERTRES: return mWindow ? LONG(mWindow->GetFrame().size.height) : LONG(mDisplay.GetHeight());
    case BITSPIXEL: return mWindow ? 32 : LONG(std::max<uint32_t>(16, mDisplay.GetDepth()));
    case PLANES: case 24: return 1;
    case 16: case 18: case 20: case 22: return 255;
    case LOGPIXELSX: case LOGPIXELSY: return 72;
    default: return 0;
    }
}

bool CHDeviceContext::SkipDrawing()
{
    if (mWindow && !mWindow->IsVisible(true))
        return true;
    CHRegion* clip = Current().clip;
    return clip && CHObject::IsValid(clip) && clip->GetType() == NULLREGION;
}

CImageBuffer* CHDeviceContext::BeginDrawing(CGPoint& origin, uint32_t, uint32_t, bool flip)
{
    origin = CGPoint{0, 0};
    if (!mWindow) {
        mLockedBitmap = Current().bitmap;
        CImageBuffer* port = mLockedBitmap ? mLockedBitmap->LockBitmap(false, flip) : nullptr;
        if (!port && mLockedBitmap) {
            mLockedBitmap->UnlockBitmap();
            mLockedBitmap = nullptr;
        }
        return port;
    }
    origin = mWindow->GetRootOffset();
    if (mClient) {
        const CGPoint o = mWindow->GetClientOffset();
        origin.x += o.x;
        origin.y += o.y;
    }
    return nullptr;
}

void CHDeviceContext::EndDrawing()
{
    if (mLockedBitmap) {
        mLockedBitmap->UnlockBitmap();
        mLockedBitmap = nullptr;
    }
}

void CHDeviceContext::EffectiveClip(CHRegion& out, const CGPoint& origin)
{
    CHRegion* clip = Current().clip;
    if (clip && CHObject::IsValid(clip))
        out.Combine(clip, nullptr, RGN_COPY);
    else
        out.Set(RECT{-32767, -32767, 32767, 32767});
    if (!mSystemClip->IsEmpty())
        out.Combine(&out, mSystemClip, RGN_AND);
    out.Offset(TruncTo16Bits(origin.x), TruncTo16Bits(origin.y));
}

int CHDeviceContext::DrawRect(const CGRect& rect, bool frame, bool fill, uint32_t rop)
{
    if (SkipDrawing())
        return 0;
    const uint32_t colour = Current().brush ? Current().brush->GetColour(Current().palette) : mColourBlack;
    CGPoint origin;
    CImageBuffer* port = BeginDrawing(origin, colour, Current().background, true);
    if (port) {
        CHRegion clip;
        EffectiveClip(clip, origin);
        const int32_t left = TruncTo16Bits(origin.x + rect.origin.x), top = TruncTo16Bits(origin.y + rect.origin.y);
        const int32_t right = int16_t(left + int32_t(rect.size.width));
        const int32_t bottom = int16_t(top + int32_t(rect.size.height));
        if (fill && !Current().nullBrush) {
            if (rop == PATINVERT) {
                uint8_t pattern[4];
                NativePixel(port->GetFormat(), colour, pattern);
                ForEachRun(*port, clip, left, top, right, bottom,
                           [&](int32_t x0, int32_t x1, int32_t y) { XorRun(*port, x0, x1, y, pattern); });
            } else {
                std::vector<uint32_t> run;
                ForEachRun(*port, clip, left, top, right, bottom, [&](int32_t x0, int32_t x1, int32_t y) {
                    run.assign(size_t(x1 - x0), colour);
                    if (port->GetFormat() == kIBFormatMono1) {
                        for (int32_t x = x0; x < x1; ++x)
                            port->SetPixel(uint32_t(x), uint32_t(y), colour);
                    } else {
                        CImageBuffer::SetPixels(port->GetPixelPtr(uint32_t(x0), uint32_t(y)), port->GetFormat(),
                                                uint32_t(x1 - x0), run.data(), port->GetPaletteSize(),
                                                port->GetPalette());
                    }
                });
            }
        }
        if (frame && !Current().nullPen && Current().pen) {
            const uint32_t penColour = Current().pen->GetColour();
            const int32_t w = int32_t(Current().pen->GetWidth());
            auto paint = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
                ForEachRun(*port, clip, l, t, r, b, [&](int32_t x0, int32_t x1, int32_t y) {
                    for (int32_t x = x0; x < x1; ++x)
                        // A dotted pen draws every other pixel.
                        if (Current().pen->GetStyle() != PS_DOT || ((x + y) & 1) == 0)
                            port->SetPixel(uint32_t(x), uint32_t(y), penColour);
                });
            };
            paint(left, top, right, top + w);
            paint(left, bottom - w, right, bottom);
            paint(left, top, left + w, bottom);
            paint(right - w, top, right, bottom);
        }
    }
    EndDrawing();
    return 0;
}

int CHDeviceContext::InvertRegion(const CHRegion* region)
{
    if (!region || SkipDrawing())
        return 0;
    CGPoint origin;
    CImageBuffer* port = BeginDrawing(origin, mColourBlack, mColourWhite, true);
    if (port) {
        CHRegion clip;
        EffectiveClip(clip, origin);
        CHRegion area;
        area.Combine(region, nullptr, RGN_COPY);
        area.Offset(TruncTo16Bits(origin.x), TruncTo16Bits(origin.y));
        area.Combine(&area, &clip, RGN_AND);
        uint8_t pattern[4];
        // Inverting flips the colour bits; alpha bytes stay.
        NativePixel(port->GetFormat(), port->GetFormat() == kIBFormatMono1 ? mColourWhite : 0xFFFFFFFFu, pattern);
        if (port->GetPixelBytes() == 4)
            pattern[3] = 0;
        if (port->GetFormat() == kIBFormatA1R5G5B5 || port->GetFormat() == kIBFormatX1R5G5B5)
            pattern[1] &= 0x7F;
        for (const CHRegion::Box& b : area.GetBoxes())
            ForEachRun(*port, area, b.left, b.top, b.right, b.bottom,
                       [&](int32_t x0, int32_t x1, int32_t y) { XorRun(*port, x0, x1, y, pattern); });
    }
    EndDrawing();
    return 0;
}

int CHDeviceContext::DrawBitmap(CHDeviceContext* source, CHBitmap* bitmap, const CGRect& sourceRect,
                                const CGRect& destRect, uint32_t rop)
{
    if (SkipDrawing() || !bitmap || !CHObject::IsValid(bitmap))
        return 0;
    const bool sourceBottomUp = bitmap->IsBottomUp();
    CGPoint origin;
    // Both bitmaps are drawn in top-down order while locked.
    (void)sourceBottomUp;
    CImageBuffer* port = BeginDrawing(origin, mColourBlack, mColourWhite, true);
    if (port) {
        CGRect dst = destRect;
        dst.origin.x += origin.x;
        dst.origin.y += origin.y;
        if (rop == SRCAND || rop == SRCPAINT || rop == SRCERASE_NOT_SOURCE_AND || rop == 0x11) {
            DrawBitmapComplex(source, port, bitmap, sourceRect, dst, rop);
        } else {
            CHRegion clip;
            EffectiveClip(clip, origin);
            DrawBitmapSimple(port, bitmap, sourceRect, dst, clip);
        }
    }
    EndDrawing();
    return 0;
}

void CHDeviceContext::DrawBitmapSimple(CImageBuffer* dest, CHBitmap* bitmap, const CGRect& src, const CGRect& dst,
                                       const CHRegion& clip)
{
    const bool same = bitmap == mLockedBitmap;
    CImageBuffer* sourcePort = same ? dest : bitmap->LockBitmap(true, true);
    if (sourcePort) {
        const int32_t dl = TruncTo16Bits(dst.origin.x), dt = TruncTo16Bits(dst.origin.y);
        const int32_t dw = int32_t(dst.size.width), dh = int32_t(dst.size.height);
        const int32_t sl = int32_t(src.origin.x), st = int32_t(src.origin.y);
        const int32_t sw = int32_t(src.size.width), sh = int32_t(src.size.height);
        if (dw > 0 && dh > 0 && sw > 0 && sh > 0) {
            // A copy of the source rows first, so that a bitmap copied onto itself reads the
            // pixels as they were.
            std::vector<uint32_t> pixels(size_t(sw) * size_t(sh), 0);
            std::vector<uint8_t> inside(pixels.size(), 0);
            for (int32_t y = 0; y < sh; ++y)
                for (int32_t x = 0; x < sw; ++x) {
                    const int32_t sx = sl + x, sy = st + y;
                    if (sx < 0 || sy < 0 || uint32_t(sx) >= sourcePort->GetWidth() ||
                        uint32_t(sy) >= sourcePort->GetHeight())
                        continue;
                    pixels[size_t(y) * size_t(sw) + size_t(x)] = sourcePort->GetPixel(uint32_t(sx), uint32_t(sy));
                    inside[size_t(y) * size_t(sw) + size_t(x)] = 1;
                }
            ForEachRun(*dest, clip, dl, dt, dl + dw, dt + dh, [&](int32_t x0, int32_t x1, int32_t y) {
                const int32_t ry = int32_t(int64_t(y - dt) * sh / dh);
                for (int32_t x = x0; x < x1; ++x) {
                    const int32_t rx = int32_t(int64_t(x - dl) * sw / dw);
                    const size_t at = size_t(ry) * size_t(sw) + size_t(rx);
                    if (inside[at])
                        dest->SetPixel(uint32_t(x), uint32_t(y), pixels[at]);
                }
            });
        }
    }
    if (!same && sourcePort)
        bitmap->UnlockBitmap();
    else if (!same)
        bitmap->UnlockBitmap();
}

void CHDeviceContext::DrawBitmapComplex(CHDeviceContext* source, CImageBuffer* dest, CHBitmap* bitmap,
                                        const CGRect& src, const CGRect& dst, uint32_t rop)
{
    const int32_t width = std::max<int32_t>(0, int32_t(src.size.width));
    const int32_t rows = std::max<int32_t>(0, int32_t(src.size.height));
    if (!width || !rows)
        return;
    const uint32_t key = source ? (source->GetBackgroundColour() | 0xFF000000u) : 0;
    const bool same = bitmap == mLockedBitmap;
    CImageBuffer* sourcePort = same ? dest : bitmap->LockBitmap(true, true);
    if (!sourcePort) {
        if (!same)
            bitmap->UnlockBitmap();
        return;
    }
    const int32_t sx0 = int32_t(src.origin.x), sy0 = int32_t(src.origin.y);
    const int32_t dx0 = TruncTo16Bits(dst.origin.x), dy0 = TruncTo16Bits(dst.origin.y);
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = sx0 + x, sy = sy0 + i, dx = dx0 + x, dy = dy0 + i;
            if (sx < 0 || sy < 0 || dx < 0 || dy < 0 || uint32_t(sx) >= sourcePort->GetWidth() ||
                uint32_t(sy) >= sourcePort->GetHeight() || uint32_t(dx) >= dest->GetWidth() ||
                uint32_t(dy) >= dest->GetHeight())
                continue;
            const uint32_t s = sourcePort->GetPixel(uint32_t(sx), uint32_t(sy));
            uint32_t d = dest->GetPixel(uint32_t(dx), uint32_t(dy));
            switch (rop) {
            case SRCAND: d = (d & s) | 0xFF000000u; break;
            case SRCPAINT: d = d | s | 0xFF000000u; break;
            case SRCERASE_NOT_SOURCE_AND: d = (d & ~s) | 0xFF000000u; break;
            default: d = s == key ? mColourBlack : mColourWhite; break;
            }
            dest->SetPixel(uint32_t(dx), uint32_t(dy), d);
        }
    }
    if (!same)
        bitmap->UnlockBitmap();
}

// Win32 entry points.

extern "C" HDC GetDCEx(HWND hwnd, HRGN clipHandle, DWORD flags)
{
    CHWindow* window = hwnd ? CHWindow::FromHandle(hwnd) : nullptr;
    if (hwnd && !window)
        return nullptr;
    CHDeviceContext* dc = nullptr;
    if (window && window->GetDeviceContext()) {
        dc = window->GetDeviceContext();
        dc->Retain();
        dc->SetClientDC(!(flags & DCX_WINDOW));
    } else {
        dc = new CHDeviceContext(window, !(flags & DCX_WINDOW));
    }
    if (window) {
        CHRegion* clip = dc->GetClipRegion();
        if (clip && CHObject::IsValid(clip)) {
            if (flags & DCX_WINDOW) {
                const CGRect frame = window->GetFrame();
                if (window->IsVisible(true))
                    clip->Set(RECT{0, 0, LONG(frame.size.width), LONG(frame.size.height)});
                else
                    clip->Set(RECT{0, 0, 0, 0});
            } else if ((flags & DCX_PARENTCLIP) && window->GetParent()) {
                window->GetParent()->CalculateVisibleRegion(clip, true, false);
                const CGRect frame = window->GetFrame();
                clip->Offset(-long(frame.origin.x), -long(frame.origin.y));
            } else {
                window->CalculateVisibleRegion(clip, true, true);
            }
        }
    }
    if (reinterpret_cast<uintptr_t>(clipHandle) > 1) {
        CHObject* object = CHObject::FromHandle(clipHandle);
        CHRegion* clip = dc->GetClipRegion();
        if (CHObject::IsValid(object) && object->GetType() == kHandleRegion && clip && CHObject::IsValid(clip))
            clip->Combine(clip, static_cast<CHRegion*>(object), RGN_AND);
    }
    return dc->AsHDC();
}

extern "C" HDC GetDC(HWND hwnd)
{
    return GetDCEx(hwnd, nullptr, 0);
}

extern "C" HDC GetWindowDC(HWND hwnd)
{
    return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

extern "C" int ReleaseDC(HWND, HDC hdc)
{
    if (!CHDeviceContext::FromHandle(hdc))
        return 0;
    return CloseHandle(reinterpret_cast<HANDLE>(hdc)) ? 1 : 0;
}

extern "C" int GetDeviceCaps(HDC hdc, int index)
{
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    return dc ? int(dc->GetCaps(uint32_t(index))) : 0;
}

extern "C" HGDIOBJ GetStockObject(int code)
{
    if (code < 0 || code > 20 || code == 9)
        return nullptr;
    CHObject*& slot = Carapace::gStockObjects[code];
    if (!slot) {
        switch (code) {
        case WHITE_BRUSH: slot = new CHBrush(0xFFFFFFFFu); break;
        case LTGRAY_BRUSH: slot = new CHBrush(0xFFC0C0C0u); break;
        case GRAY_BRUSH: slot = new CHBrush(0xFF808080u); break;
        case DKGRAY_BRUSH: slot = new CHBrush(0xFF404040u); break;
        case BLACK_BRUSH: slot = new CHBrush(0xFF000000u); break;
        case NULL_BRUSH: slot = new CHBrush(0x00FFFFFFu); break;
        case WHITE_PEN: slot = new CHPen(0, 0, 0xFFFFFFFFu); break;
        case BLACK_PEN: slot = new CHPen(0, 0, 0xFF000000u); break;
        case NULL_PEN: slot = new CHPen(0, 0, 0x00FFFFFFu); break;
        case DEFAULT_PALETTE: slot = new CHPalette(); break;
        case DC_BRUSH: slot = new CHBrush(0xFFFFFFFFu); break;
        case DC_PEN: slot = new CHPen(0, 0, 0xFFFFFFFFu); break;
        case 20: slot = new CHBrush(0xFFB5D5FFu); break; // text highlight colour
        default: {
            // The font codes each get their own system theme font.
            CHObject* font = CHObject::FromHandle(CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
            slot = font;
            break;
        }
        }
    }
    slot->Retain();
    return reinterpret_cast<HGDIOBJ>(slot);
}

extern "C" HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    CHObject* object = CHObject::FromHandle(handle);
    if (!dc || !handle || !CHObject::IsValid(object))
        return nullptr;
    CHObject* previous = nullptr;
    switch (object->GetType()) {
    case kHandleBitmap:
        previous = dc->GetBitmap(false);
        dc->SetBitmap(static_cast<CHBitmap*>(object));
        break;
    case kHandleBrush:
        previous = dc->GetBrush();
        dc->SetBrush(static_cast<CHBrush*>(object));
        break;
    case kHandleFont:
        previous = dc->GetFont();
        dc->SetFont(static_cast<CHFont*>(object));
        break;
    case kHandlePalette:
        previous = dc->GetPalette();
        dc->SetPalette(static_cast<CHPalette*>(object));
        break;
    case kHandlePen:
        previous = dc->GetPen();
        dc->SetPen(static_cast<CHPen*>(object));
        break;
    case kHandleRegion:
        previous = dc->GetClipRegion();
        dc->SetClipRegion(static_cast<CHRegion*>(object));
        break;
    default:
        return nullptr;
    }
    return reinterpret_cast<HGDIOBJ>(previous);
}

extern "C" COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    if (!dc)
        return 0;
    const COLORREF old = dc->GetBackgroundColour();
    dc->SetBackgroundColour(colour);
    return old;
}

extern "C" COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    if (!dc)
        return 0;
    const COLORREF old = dc->GetTextColour();
    dc->SetTextColour(colour);
    return old;
}

extern "C" BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    if (CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc))
        dc->DrawRect(CGRectMake(float(x), float(y), float(width), float(height)), false, true, rop);
    return TRUE;
}

extern "C" BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                           int sh, DWORD rop)
{
    CHDeviceContext* d = CHDeviceContext::FromHandle(dest);
    CHDeviceContext* s = CHDeviceContext::FromHandle(source);
    if (!d || !s)
        return FALSE;
    d->DrawBitmap(s, s->GetBitmap(true), CGRectMake(float(sx), float(sy), float(sw), float(sh)),
                  CGRectMake(float(x), float(y), float(width), float(height)), rop);
    return TRUE;
}

extern "C" BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

namespace Carapace {

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
    if (!dc || !rect)
        return TRUE;
    CHRegion* region = new CHRegion(*rect);
    dc->InvertRegion(region);
    region->Release();
    return TRUE;
}

} // namespace Carapace
