#include "winapi/Graphics/CHBitmap.h"

#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHPalette.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Pixel bytes a bitmap may own: far above any image of the game, far below address trouble.
constexpr size_t kMaxImageBytes = size_t(1) << 30;

IBPixelFormat FormatOf(uint32_t bits)
{
    switch (bits) {
    case 1: return kIBFormatMono1;
    case 8: return kIBFormatIndexed8;
    case 16: return kIBFormatX1R5G5B5;
    case 24: return kIBFormatR8G8B8;
    case 32: return kIBFormatX8R8G8B8;
    default: return kIBFormatNone;
    }
}

uint32_t KeptColours(const BITMAPINFOHEADER& h)
{
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return h.biClrUsed ? h.biClrUsed : 16;
    case 8: return h.biClrUsed ? h.biClrUsed : 256;
    default: return 0;
    }
}

} // namespace

bool CHBitmap::CheckHeader(const BITMAPINFOHEADER& h, uint32_t alignment, uint32_t* rowBytes, size_t* imageBytes)
{
    if (h.biWidth <= 0 || h.biWidth > kMaxDimension || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    const int64_t height = std::llabs(int64_t(h.biHeight));
    if (height > kMaxDimension || h.biBitCount == 0 || h.biBitCount > 32)
        return false;
    // Colour tables of indexed bitmaps hold at most 256 entries.
    if (h.biBitCount <= 8 && KeptColours(h) > 256)
        return false;
    uint64_t row = (uint64_t(h.biBitCount) * uint64_t(h.biWidth) + 7) / 8;
    if (alignment)
        row = (row + alignment - 1) / alignment * alignment;
    const uint64_t total = row * uint64_t(height);
    if (total > kMaxImageBytes)
        return false;
    if (rowBytes)
        *rowBytes = uint32_t(row);
    if (imageBytes)
        *imageBytes = size_t(total);
    return true;
}

uint32_t CHBitmap::CountColourTableEntries(const BITMAPINFOHEADER& h)
{
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return h.biClrUsed ? h.biClrUsed : 16;
    case 8: return h.biClrUsed ? h.biClrUsed : 256;
    case 16:
    case 32: return h.biCompression == BI_BITFIELDS ? 3 : 0;
    default: return 0;
    }
}

CHBitmap::CHBitmap(const BITMAPINFO* info, const void* bits, bool copy, CHPalette* palette, void* section,
                   DWORD offset, DWORD alignment)
    : CHObject(kHandleBitmap)
{
    uint32_t rowBytes = 0;
    size_t imageBytes = 0;
    if (!info || !CheckHeader(info->bmiHeader, alignment, &rowBytes, &imageBytes))
        return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    mColourCount = KeptColours(h);
    mInfo.dsBm.bmType = 0;
    mInfo.dsBm.bmWidth = h.biWidth;
    mInfo.dsBm.bmHeight = LONG(std::llabs(int64_t(h.biHeight)));
    mInfo.dsBm.bmWidthBytes = LONG(rowBytes);
    mInfo.dsBm.bmPlanes = h.biPlanes;
    mInfo.dsBm.bmBitsPixel = h.biBitCount;
    mInfo.dsBmih = h;
    mInfo.dshSection = section;
    mInfo.dsOffset = offset;
    switch (h.biBitCount) {
    case 8: case 24:
        mInfo.dsBitfields[0] = mInfo.dsBitfields[1] = mInfo.dsBitfields[2] = 0xFF;
        break;
    case 16:
        mInfo.dsBitfields[0] = 0x7C00; mInfo.dsBitfields[1] = 0x3E0; mInfo.dsBitfields[2] = 0x1F;
        break;
    case 32:
        mInfo.dsBitfields[0] = 0xFF0000; mInfo.dsBitfields[1] = 0xFF00; mInfo.dsBitfields[2] = 0xFF;
        break;
    default:
        break;
    }
    if (copy) {
        mPixelStore.assign(imageBytes, 0);
        if (bits)
            std::memcpy(mPixelStore.data(), bits, imageBytes);
        mInfo.dsBm.bmBits = mPixelStore.data();
    } else {
        mInfo.dsBm.bmBits = const_cast<void*>(bits);
    }
    if (mColourCount) {
        mColourStore.resize(mColourCount);
        const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
        for (uint32_t i = 0; i < mColourCount; ++i) {
            if (palette) {
                uint16_t index;
                std::memcpy(&index, table + 2 * i, 2);
                mColourStore[i] = palette->GetPaletteEntry(index);
            } else {
                const uint8_t* q = table + 4 * i;
                mColourStore[i] = 0xFF000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
            }
        }
    }
    mImage.SetImage(uint32_t(mInfo.dsBm.bmWidth), uint32_t(mInfo.dsBm.bmHeight), FormatOf(h.biBitCount), rowBytes,
                    mInfo.dsBm.bmBits, mColourCount, mColourStore.empty() ? nullptr : mColourStore.data());
    mUsable = mInfo.dsBm.bmBits != nullptr || !copy;
}

CHBitmap::~CHBitmap() = default;

void CHBitmap::FlipImage()
{
    if (!IsBottomUp() || !mImage.GetData())
        return;
    const uint32_t height = mImage.GetHeight();
    const uint32_t rowBytes = mImage.GetRowBytes();
    std::vector<uint8_t> scratch(rowBytes);
    for (uint32_t i = 0; i < height / 2; ++i) {
        uint8_t* a = mImage.GetData() + size_t(i) * rowBytes;
        uint8_t* b = mImage.GetData() + size_t(height - 1 - i) * rowBytes;
        std::memcpy(scratch.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, scratch.data(), rowBytes);
    }
}

CImageBuffer* CHBitmap::LockBitmap(bool readOnly, bool flip)
{
    mReadOnly = readOnly;
    mFlip = flip;
    mPort = nullptr;
    if (!mUsable || !mImage.GetData())
        return nullptr;
    if (flip)
        FlipImage();
    switch (mImage.GetFormat()) {
    case kIBFormatMono1:
    case kIBFormatA1R5G5B5:
    case kIBFormatX1R5G5B5:
    case kIBFormatA8R8G8B8:
    case kIBFormatX8R8G8B8:
        mPort = &mImage;
        return mPort;
    default:
        break;
    }
    const uint32_t w = mImage.GetWidth(), h = mImage.GetHeight();
    mConversionStore.assign(size_t(w) * h, 0);
    mConversionImage.SetImage(w, h, kIBFormatA8R8G8B8, w * 4, static_cast<void*>(mConversionStore.data()), 0,
                              static_cast<uint32_t*>(nullptr));
    for (uint32_t y = 0; y < h; ++y)
        CImageBuffer::GetPixels(mImage.GetPixelPtr(0, y), mImage.GetFormat(), w,
                                reinterpret_cast<uint32_t*>(mConversionImage.GetPixelPtr(0, y)),
                                mImage.GetPaletteSize(), mImage.GetPalette());
    mPort = &mConversionImage;
    return mPort;
}

void CHBitmap::UnlockBitmap()
{
    if (!mReadOnly && mPort == &mConversionImage && !mConversionStore.empty()) {
        const uint32_t w = mImage.GetWidth();
        for (uint32_t y = 0; y < mImage.GetHeight(); ++y)
            CImageBuffer::SetPixels(mImage.GetPixelPtr(0, y), mImage.GetFormat(), w,
                                    reinterpret_cast<const uint32_t*>(mConversionImage.GetPixelPtr(0, y)),
                                    mImage.GetPaletteSize(), mImage.GetPalette());
    }
    if (mFlip)
        FlipImage();
    mReadOnly = false;
    mPort = nullptr;
    mConversionImage = CImageBuffer();
    mConversionStore.clear();
    mConversionStore.shrink_to_fit();
}

void CHBitmap::DumpImage(bool withAlpha, bool asPalette) const
{
    mImage.DumpImage(withAlpha, asPalette, IsBottomUp());
}

extern "C" HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset)
{
    if (bits)
        *bits = nullptr;
    CHPalette* palette = nullptr;
    if (usage == DIB_PAL_COLORS) {
        CHDeviceContext* dc = CHDeviceContext::FromHandle(hdc);
        palette = dc ? dc->GetPalette() : nullptr;
    }
    CHBitmap* bitmap = new CHBitmap(info, nullptr, true, palette, section, offset, 4);
    if (!bitmap->IsUsable()) {
        bitmap->Release();
        return nullptr;
    }
    DIBSECTION ds;
    bitmap->GetInfo(ds);
    if (bits)
        *bits = ds.dsBm.bmBits;
    return reinterpret_cast<HBITMAP>(bitmap);
}
