// Drawing on memory bitmaps: patterned fills, region kinds and clipping, bitmap copies, DIB
// checks, stock objects, fonts and the gamma ramp.

#include "UiTestSupport.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHFont.h"
#include "winapi/Graphics/CHRegion.h"
#include "winapi/Graphics/GammaRamp.h"

#include <cstring>

namespace {

BITMAPINFO Header(LONG width, LONG height, WORD bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    return info;
}

// A memory device context drawing into a new 32-bit top-down bitmap.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* pixels = nullptr;
    int width, height;
    Canvas(int w, int h, LONG sign = -1) : width(w), height(h)
    {
        BITMAPINFO info = Header(w, sign * h, 32);
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        dc = GetDC(nullptr);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    }
    ~Canvas()
    {
        ReleaseDC(nullptr, dc);
        DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    }
    // Pixel in top-down coordinates, the colour bytes only.
    uint32_t At(int x, int y, bool bottomUp = false) const
    {
        const int row = bottomUp ? height - 1 - y : y;
        return pixels[row * width + x] & 0x00FFFFFF;
    }
};

HGDIOBJ Brush(uint32_t colour)
{
    return reinterpret_cast<HGDIOBJ>(new CHBrush(colour));
}

} // namespace

using CHDeviceContextTest = UiTest;
using CHRegionTest = UiTest;
using CHBitmapTest = UiTest;

TEST_F(CHDeviceContextTest, PatternFillsCopyAndInvert)
{
    Canvas canvas(8, 6);
    HGDIOBJ red = Brush(0xFFFF0000);
    SelectObject(canvas.dc, red);
    struct Case { const char* name; int x, y, w, h; DWORD rop; uint32_t inside, outside; };
    const Case cases[] = {
        {"copy", 2, 1, 3, 2, PATCOPY, 0xFF0000, 0},
        {"invert once", 2, 1, 3, 2, PATINVERT, 0xFF0000, 0},
        {"invert again restores", 2, 1, 3, 2, PATINVERT, 0, 0},
        {"clipped at the edge", 6, 4, 10, 10, PATCOPY, 0xFF0000, 0},
    };
    for (const Case& c : cases) {
        if (c.rop == PATCOPY || std::string(c.name) == "invert once")
            std::memset(canvas.pixels, 0, sizeof(uint32_t) * 48);
        PatBlt(canvas.dc, c.x, c.y, c.w, c.h, c.rop);
        EXPECT_EQ(canvas.At(c.x, c.y), c.inside) << c.name;
        EXPECT_EQ(canvas.At(std::min(c.x + c.w - 1, 7), std::min(c.y + c.h - 1, 5)), c.inside) << c.name;
        EXPECT_EQ(canvas.At(c.x - 1, c.y), c.outside) << c.name;
    }
    // The null brush paints nothing; selecting it hands back the red brush.
    std::memset(canvas.pixels, 0, sizeof(uint32_t) * 48);
    HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
    EXPECT_EQ(SelectObject(canvas.dc, nullBrush), red);
    PatBlt(canvas.dc, 0, 0, 8, 6, PATCOPY);
    EXPECT_EQ(canvas.At(3, 3), 0u);
    SelectObject(canvas.dc, red);
    DeleteObject(nullBrush);
    DeleteObject(red);
}

TEST_F(CHDeviceContextTest, ClipRegionsRestrictDrawing)
{
    Canvas canvas(10, 10);
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    SelectObject(canvas.dc, white);
    // The previous clip becomes the system clip: drawing stays inside R and P both.
    HRGN r = CreateRectRgn(2, 2, 6, 6);
    HGDIOBJ previous = SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(r));
    ASSERT_NE(previous, nullptr);
    PatBlt(canvas.dc, 0, 0, 10, 10, PATCOPY);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(canvas.At(x, y), (x >= 2 && x < 6 && y >= 2 && y < 6) ? 0xFFFFFFu : 0u) << x << "," << y;
    // An empty clip draws nothing; a destroyed region cannot be selected.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(empty));
    std::memset(canvas.pixels, 0, 400);
    PatBlt(canvas.dc, 0, 0, 10, 10, PATCOPY);
    EXPECT_EQ(canvas.At(3, 3), 0u);
    SelectObject(canvas.dc, previous);
    DeleteObject(reinterpret_cast<HGDIOBJ>(empty));
    EXPECT_EQ(SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(empty)), nullptr);
    EXPECT_EQ(SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(canvas.dc)), nullptr);
    DeleteObject(reinterpret_cast<HGDIOBJ>(r));
    DeleteObject(white);
}

TEST_F(CHDeviceContextTest, InvertRectFlipsColourBitsOnly)
{
    Canvas canvas(4, 4);
    for (int i = 0; i < 16; ++i)
        canvas.pixels[i] = 0xFF102030;
    RECT r{1, 1, 3, 3};
    Carapace::InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.pixels[1 * 4 + 1] & 0xFFFFFF, 0xEFDFCFu);
    EXPECT_EQ(canvas.pixels[0] & 0xFFFFFF, 0x102030u);
    Carapace::InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.pixels[1 * 4 + 1] & 0xFFFFFF, 0x102030u);
}

TEST_F(CHDeviceContextTest, BlitsCopyAndCombine)
{
    Canvas source(4, 4, 1); // bottom-up
    Canvas dest(6, 6, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.pixels[(3 - y) * 4 + x] = 0xFF000000u | uint32_t(x * 16 + y);
    struct Case { const char* name; DWORD rop; uint32_t before; uint32_t (*expected)(uint32_t d, uint32_t s); };
    const Case cases[] = {
        {"copy", SRCCOPY, 0xFFFFFF, [](uint32_t, uint32_t s) { return s; }},
        {"and", SRCAND, 0x0F0F0F, [](uint32_t d, uint32_t s) { return d & s; }},
        {"paint", SRCPAINT, 0x100000, [](uint32_t d, uint32_t s) { return d | s; }},
        {"erase", 0x220326, 0xFFFFFF, [](uint32_t d, uint32_t s) { return d & ~s & 0xFFFFFF; }},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 36; ++i)
            dest.pixels[i] = 0xFF000000u | c.before;
        BitBlt(dest.dc, 1, 1, 3, 3, source.dc, 1, 0, c.rop);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t s = uint32_t((x + 1) * 16 + y);
                EXPECT_EQ(dest.At(x + 1, y + 1, true), c.expected(c.before, s)) << c.name << " " << x << "," << y;
            }
        EXPECT_EQ(dest.At(0, 0, true), c.before) << c.name;
        EXPECT_EQ(dest.At(4, 4, true), c.before) << c.name;
    }
    // A source rectangle reaching past the source's bottom is shortened, not read beyond.
    for (int i = 0; i < 36; ++i)
        dest.pixels[i] = 0xFF777777;
    BitBlt(dest.dc, 0, 0, 2, 6, source.dc, 0, 2, SRCCOPY);
    EXPECT_EQ(dest.At(0, 1, true), 3u);
    EXPECT_EQ(dest.At(0, 2, true), 0x777777u);
}

TEST_F(CHDeviceContextTest, StockObjectsAndCaps)
{
    HGDIOBJ a = GetStockObject(WHITE_BRUSH);
    HGDIOBJ b = GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(DeleteObject(a)) << "a stock object is always in use";
    for (int code : {9, 21, -1})
        EXPECT_EQ(GetStockObject(code), nullptr) << code;
    EXPECT_TRUE(DeleteObject(nullptr));
    HDC dc = GetDC(nullptr);
    CHDeviceContext* context = CHDeviceContext::FromHandle(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetBackgroundColour(), 0x00FFFFFFu);
    EXPECT_EQ(context->GetTextColour(), 0u);
    EXPECT_EQ(SetBkColor(dc, 0x123456), 0x00FFFFFFu);
    struct Case { int index; int value; };
    for (const Case& c : {Case{BITSPIXEL, 16}, Case{LOGPIXELSX, 72}, Case{PLANES, 1}, Case{2, 0}})
        EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    ReleaseDC(nullptr, dc);
}

TEST_F(CHRegionTest, CombineModesAndKinds)
{
    struct Case { const char* name; RECT a, b; int mode; int type; RECT box; };
    const Case cases[] = {
        {"copy", {0, 0, 10, 10}, {5, 5, 20, 20}, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
        {"and overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
        {"and disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {0, 0, 0, 0}},
        {"or", {0, 0, 10, 10}, {5, 5, 20, 20}, RGN_OR, COMPLEXREGION, {0, 0, 20, 20}},
        {"or of halves", {0, 0, 5, 10}, {5, 0, 10, 10}, RGN_OR, SIMPLEREGION, {0, 0, 10, 10}},
        {"diff", {0, 0, 10, 10}, {0, 5, 10, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 10, 5}},
        {"xor", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}},
        {"bad mode", {0, 0, 10, 10}, {0, 0, 3, 3}, 9, NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgnIndirect(&c.a);
        HRGN b = CreateRectRgnIndirect(&c.b);
        HRGN d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.name;
        RECT box;
        EXPECT_EQ(GetRgnBox(d, &box), c.type) << c.name;
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
            << c.name;
        for (HRGN h : {a, b, d})
            DeleteObject(reinterpret_cast<HGDIOBJ>(h));
    }
    // Coordinates are 16-bit: 70000 wraps to 4464.
    HRGN wide = CreateRectRgn(0, 0, 70000, 10);
    RECT box;
    GetRgnBox(wide, &box);
    EXPECT_EQ(box.right, 4464);
    DeleteObject(reinterpret_cast<HGDIOBJ>(wide));
    // A triangle is neither empty nor a rectangle.
    const POINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN poly = CreatePolygonRgn(triangle, 3, 1);
    EXPECT_EQ(GetRgnBox(poly, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 10);
    DeleteObject(reinterpret_cast<HGDIOBJ>(poly));
}

TEST_F(CHRegionTest, RectangleHelpers)
{
    struct Case { RECT a, b; BOOL overlap; RECT out; };
    const Case cases[] = {{{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
                          {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
                          {{5, 5, 5, 10}, {0, 0, 20, 20}, FALSE, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        RECT out{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlap);
        EXPECT_EQ(std::vector<LONG>({out.left, out.top, out.right, out.bottom}),
                  std::vector<LONG>({c.out.left, c.out.top, c.out.right, c.out.bottom}));
    }
    RECT empty{5, 5, 5, 10}, one{0, 0, 1, 1};
    EXPECT_TRUE(IsRectEmpty(&empty));
    EXPECT_FALSE(IsRectEmpty(&one));
}

TEST_F(CHBitmapTest, RowLengthsColourTablesAndFlips)
{
    struct Case { LONG width; WORD bits; DWORD clrUsed; LONG rowBytes; uint32_t colours; };
    const Case cases[] = {{3, 24, 0, 12, 0}, {33, 1, 0, 8, 2}, {5, 8, 0, 8, 256}, {5, 8, 20, 8, 20},
                          {2, 32, 0, 8, 0}, {7, 16, 0, 16, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> storage(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
        BITMAPINFO& info = *reinterpret_cast<BITMAPINFO*>(storage.data());
        info.bmiHeader = Header(c.width, 10, c.bits).bmiHeader;
        info.bmiHeader.biClrUsed = c.clrUsed;
        CHBitmap* bitmap = new CHBitmap(&info, nullptr, true, nullptr, nullptr, 0, 4);
        ASSERT_TRUE(bitmap->IsUsable());
        DIBSECTION ds;
        bitmap->GetInfo(ds);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.rowBytes) << c.width << "x" << c.bits;
        EXPECT_EQ(bitmap->GetColourCount(), c.colours) << c.width << "x" << c.bits;
        bitmap->Release();
    }
    // Lock with flip and unlock leaves a bottom-up bitmap's pixels as they were.
    BITMAPINFO info = Header(2, 3, 32);
    const uint32_t rows[6] = {1, 2, 3, 4, 5, 6};
    CHBitmap* bitmap = new CHBitmap(&info, rows, true, nullptr, nullptr, 0, 4);
    CImageBuffer* port = bitmap->LockBitmap(false, true);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetPixel(0, 0) & 0xFFFFFF, 5u) << "locked pixels are top-down";
    bitmap->UnlockBitmap();
    DIBSECTION ds;
    bitmap->GetInfo(ds);
    EXPECT_EQ(std::memcmp(ds.dsBm.bmBits, rows, sizeof rows), 0);
    bitmap->Release();
}

TEST_F(CHBitmapTest, BadHeadersAreRefusedBeforeAnyPixel)
{
    struct Case { const char* name; LONG width, height; WORD bits; DWORD clrUsed; };
    const Case cases[] = {{"zero width", 0, 4, 32, 0},      {"negative width", -4, 4, 32, 0},
                          {"zero height", 4, 0, 32, 0},     {"minimum height", 4, INT32_MIN, 32, 0},
                          {"too wide", 40000, 1, 32, 0},    {"huge image", 32767, 32767, 32, 0},
                          {"no bits", 4, 4, 0, 0},          {"too many bits", 4, 4, 48, 0},
                          {"colour table too big", 4, 4, 8, 100000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> storage(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
        BITMAPINFO& info = *reinterpret_cast<BITMAPINFO*>(storage.data());
        info.bmiHeader = Header(c.width, c.height, c.bits).bmiHeader;
        info.bmiHeader.biClrUsed = c.clrUsed;
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
    }
}

TEST_F(CHBitmapTest, FontsMeasureThroughTheSystemFace)
{
    HFONT system = CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "AnyName");
    CHFont* font = reinterpret_cast<CHFont*>(system);
    EXPECT_TRUE(font->IsThemeFont());
    EXPECT_EQ(std::u16string(font->GetLogFont().lfFaceName), u"DejaVu Sans");
    HFONT sized = CreateFontA(-12, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    CHFont* measured = reinterpret_cast<CHFont*>(sized);
    EXPECT_EQ(measured->GetSize(), 16u);
    EXPECT_EQ(measured->GetStyle(), 2u);
    EXPECT_GT(measured->GetFamily(), 1);
    if (measured->GetMetrics().tmHeight == 0)
        GTEST_SKIP() << "DejaVu fonts are not installed";
    EXPECT_EQ(measured->GetMetrics().tmHeight, measured->GetMetrics().tmAscent + measured->GetMetrics().tmDescent);
    EXPECT_GT(measured->GetMetrics().tmAveCharWidth, 0);
    EXPECT_EQ(CHFont::FindFontFamily(u""), 1);
    EXPECT_EQ(CHFont::FindFontFamily(u"No Such Face"), -1);
    DeleteObject(reinterpret_cast<HGDIOBJ>(system));
    DeleteObject(reinterpret_cast<HGDIOBJ>(sized));
}

TEST_F(CHDeviceContextTest, GammaRampRoundTripsThroughTheDisplay)
{
    uint16_t ramp[768];
    EXPECT_FALSE(GetDeviceGammaRamp(nullptr, ramp)) << "no display module yet";
    CDisplayManager::AddDMModule(kCDMModuleQuartz, new CDMModuleHost);
    struct Case { uint16_t in, out; };
    const Case cases[] = {{65535, 65535}, {0, 0}, {1000, 1000}, {257, 256}};
    for (const Case& c : cases) {
        for (uint16_t& v : ramp)
            v = c.in;
        ASSERT_TRUE(SetDeviceGammaRamp(nullptr, ramp));
        std::memset(ramp, 0xAB, sizeof ramp);
        ASSERT_TRUE(GetDeviceGammaRamp(nullptr, ramp));
        EXPECT_EQ(ramp[0], c.out) << c.in;
        EXPECT_EQ(ramp[767], c.out) << c.in;
    }
    m_host->SetGammaAvailable(false);
    EXPECT_FALSE(SetDeviceGammaRamp(nullptr, ramp));
}

TEST_F(CHBitmapTest, IndexedBitmapsDrawThroughTheirPalette)
{
    std::vector<uint8_t> storage(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    BITMAPINFO& info = *reinterpret_cast<BITMAPINFO*>(storage.data());
    info.bmiHeader = Header(4, -2, 8).bmiHeader;
    info.bmiHeader.biClrUsed = 3;
    // Entries: black, red, white (RGBQUAD order blue, green, red).
    uint8_t* table = storage.data() + sizeof(BITMAPINFOHEADER);
    table[4 + 2] = 0xFF;
    table[8] = table[9] = table[10] = 0xFF;
    CHBitmap* bitmap = new CHBitmap(&info, nullptr, true, nullptr, nullptr, 0, 4);
    DIBSECTION ds;
    bitmap->GetInfo(ds);
    uint8_t* pixels = static_cast<uint8_t*>(ds.dsBm.bmBits);
    // A read-only lock discards what was drawn into the converted surface.
    CImageBuffer* port = bitmap->LockBitmap(true, true);
    ASSERT_NE(port, nullptr);
    port->SetPixel(0, 0, 0xFFFFFFFF);
    bitmap->UnlockBitmap();
    EXPECT_EQ(pixels[0], 0);
    // A writing lock maps colours back to their palette indices.
    port = bitmap->LockBitmap(false, true);
    port->SetPixel(1, 0, 0xFFFF0000);
    port->SetPixel(2, 1, 0xFFFFFFFF);
    bitmap->UnlockBitmap();
    EXPECT_EQ(pixels[1], 1);
    EXPECT_EQ(pixels[4 + 2], 2);
    bitmap->Release();
}
