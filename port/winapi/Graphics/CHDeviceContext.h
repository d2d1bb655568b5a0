#pragma once
// The layer's HDC: the selected bitmap, brush, font, pen, palette and clip region and the two
// colours, bound to a window or to none. A device context without a window draws into its
// selected bitmap with an in-process software raster; a window's host surface belongs to the
// renderer, so drawing through a window's device context computes its clipping and paints
// nothing.

#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/Graphics/CGraphicsTypes.h"
#include "winapi/Graphics/WinGDI.h"
#include "winapi/System/CHObject.h"

#include <list>

class CHWindow;
class CHBitmap;
class CHBrush;
class CHFont;
class CHPen;
class CHPalette;
class CHRegion;
class CImageBuffer;

class CHDeviceContext : public CHObject {
public:
    struct State {
        bool nullBrush = false;
        bool nullPen = false;
        CHBitmap* bitmap = nullptr;
        CHBrush* brush = nullptr;
        CHFont* font = nullptr;
        CHPen* pen = nullptr;
        CHPalette* palette = nullptr;
        CHRegion* clip = nullptr;
        uint32_t background = 0x00FFFFFF;
        uint32_t text = 0;
    };

    CHDeviceContext(CHWindow* window, bool client);
    ~CHDeviceContext() override;

    // The live device context of a handle, or null.
    static CHDeviceContext* FromHandle(HDC hdc);
    HDC AsHDC() { return reinterpret_cast<HDC>(this); }

    static void CreateDefaults();
    void SetClientDC(bool client) { mClient = client; }
    bool IsClientDC() const { return mClient; }
    CHWindow* GetWindow() const { return mWindow; }

    CHBitmap* GetBitmap(bool update);
    void SetBitmap(CHBitmap* bitmap) { Current().bitmap = bitmap; }
    CHBrush* GetBrush() { return Current().brush; }
    void SetBrush(CHBrush* brush);
    CHFont* GetFont() { return Current().font; }
    void SetFont(CHFont* font) { Current().font = font; }
    CHPen* GetPen() { return Current().pen; }
    void SetPen(CHPen* pen);
    CHPalette* GetPalette() { return Current().palette; }
    void SetPalette(CHPalette* palette) { Current().palette = palette; }
    CHRegion* GetClipRegion() { return Current().clip; }
    void SetClipRegion(CHRegion* region);
    CHRegion* GetSystemClip() const { return mSystemClip; }
    uint32_t GetBackgroundColour() { return Current().background; }
    void SetBackgroundColour(uint32_t colour) { Current().background = colour; }
    uint32_t GetTextColour() { return Current().text; }
    void SetTextColour(uint32_t colour) { Current().text = colour; }
    bool IsNullBrush() { return Current().nullBrush; }

    LONG GetCaps(uint32_t index);

    // The drawing surface (the locked bitmap) or null for a window; origin receives the
    // drawing origin. EndDrawing unlocks.
    CImageBuffer* BeginDrawing(CGPoint& origin, uint32_t foreground, uint32_t background, bool flip);
    void EndDrawing();

    int DrawRect(const CGRect& rect, bool frame, bool fill, uint32_t rop);
    int InvertRegion(const CHRegion* region);
    int DrawBitmap(CHDeviceContext* source, CHBitmap* bitmap, const CGRect& sourceRect, const CGRect& destRect,
                   uint32_t rop);
    CHBitmap* UpdateWindowBitmap();
    void PopState();

    static CHBitmap* mDefaultBitmap;
    static CHBrush* mDefaultBrush;
    static CHFont* mDefaultFont;
    static CHPen* mDefaultPen;
    static CHPalette* mDefaultPalette;
    static CHBitmap* mScreenBitmap;
    static CHRegion* mScratchRegion;
    static constexpr uint32_t mColourWhite = 0xFFFFFFFF;
    static constexpr uint32_t mColourBlack = 0xFF000000;

private:
    State& Current() { return mStates.front(); }
    bool SkipDrawing();
    // The effective clip in surface coordinates: current clip (and system clip) moved by origin.
    void EffectiveClip(CHRegion& out, const CGPoint& origin);
    void DrawBitmapSimple(CImageBuffer* dest, CHBitmap* bitmap, const CGRect& src, const CGRect& dst,
                          const CHRegion& clip);
    void DrawBitmapComplex(CHDeviceContext* source, CImageBuffer* dest, CHBitmap* bitmap, const CGRect& src,
                           const CGRect& dst, uint32_t rop);

    CHWindow* mWindow = nullptr;
    CDisplayRef mDisplay;
    CHRegion* mSystemClip = nullptr;
    CHRegion* mSavedClip = nullptr;
    CHRegion* mOwnedClip = nullptr; // the clip region this device context made
    bool mClient = true;
    std::list<State> mStates;
    CHBitmap* mLockedBitmap = nullptr;
    bool mSourceIsLocked = false;
};

extern "C" {
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ GetStockObject(int code);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Copies (or combines) a rectangle of the source device context's bitmap into the destination.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop);
}

namespace Carapace {
BOOL InvertRect(HDC hdc, const RECT* rect);
extern CHObject* gStockObjects[21];
} // namespace Carapace
