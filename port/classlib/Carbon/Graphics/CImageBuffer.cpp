#include "classlib/Carbon/Graphics/CImageBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

uint8_t CImageBuffer::mTable8To4[256];
uint8_t CImageBuffer::mTable8To5[256];
uint8_t CImageBuffer::mTable8To6[256];
uint8_t CImageBuffer::mTable4To8[16];
uint8_t CImageBuffer::mTable5To8[32];
uint8_t CImageBuffer::mTable6To8[64];
float CImageBuffer::mTable8ToF[256];
bool CImageBuffer::mInitedTables = false;

namespace {

struct FormatInfo { uint32_t bytes, alphaBits, componentBits; };

FormatInfo InfoOf(IBPixelFormat format)
{
    static const FormatInfo kInfo[16] = {
        {0, 0, 0}, {1, 0, 1}, {1, 8, 8}, {0, 0, 0}, {1, 0, 8}, {2, 4, 4}, {2, 0, 4}, {2, 1, 5},
        {2, 0, 5}, {2, 0, 0}, {3, 0, 8}, {4, 8, 8}, {4, 0, 8}, {4, 8, 8}, {4, 0, 8}, {4, 8, 8},
    };
    return format < 16 ? kInfo[format] : FormatInfo{0, 0, 0};
}

uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

uint32_t Rotr8(uint32_t v) { return (v >> 8) | (v << 24); }
uint32_t Rotl8(uint32_t v) { return (v << 8) | (v >> 24); }

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

} // namespace

CImageBuffer::CImageBuffer()
{
    InitialiseTables();
}

CImageBuffer::CImageBuffer(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, void* data,
                           uint32_t paletteSize, uint32_t* palette)
{
    SetImage(width, height, format, rowBytes, data, paletteSize, palette);
}

CImageBuffer::CImageBuffer(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes,
                           const void* data, uint32_t paletteSize, const uint32_t* palette)
{
    SetImage(width, height, format, rowBytes, data, paletteSize, palette);
}

void CImageBuffer::SetImage(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, void* data,
                            uint32_t paletteSize, uint32_t* palette)
{
    SetImage(width, height, format, rowBytes, static_cast<const void*>(data), paletteSize,
             static_cast<const uint32_t*>(palette));
    mWritable = true;
}

void CImageBuffer::SetImage(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes,
                            const void* data, uint32_t paletteSize, const uint32_t* palette)
{
    mWidth = width;
    mHeight = height;
    mFormat = format;
    mRowBytes = rowBytes;
    // The constant form keeps the pointer for reading; writes through it are the caller's error.
    mData = static_cast<uint8_t*>(const_cast<void*>(data));
    mPalette = const_cast<uint32_t*>(palette);
    mPaletteSize = paletteSize;
    mWritable = false;
    InitialiseTables();
    InitialiseFormat();
}

void CImageBuffer::InitialiseTables()
{
    if (mInitedTables)
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        mTable8To4[i] = uint8_t(i * 15 / 255);
        mTable8To5[i] = uint8_t(i * 31 / 255);
        mTable8To6[i] = uint8_t(i * 63 / 255);
        mTable8ToF[i] = float(i) * 0.003921569f;
    }
    for (uint32_t i = 0; i < 16; ++i)
        mTable4To8[i] = uint8_t(i * 17);
    for (uint32_t i = 0; i < 32; ++i)
        mTable5To8[i] = uint8_t(i * 255 / 31);
    for (uint32_t i = 0; i < 64; ++i)
        mTable6To8[i] = uint8_t(i * 255 / 63);
    mInitedTables = true;
}

void CImageBuffer::InitialiseFormat()
{
    const FormatInfo info = InfoOf(mFormat);
    mPixelBytes = info.bytes;
    mAlphaBits = info.alphaBits;
    mComponentBits = info.componentBits;
}

uint8_t* CImageBuffer::GetPixelPtr(uint32_t x, uint32_t y)
{
    return const_cast<uint8_t*>(static_cast<const CImageBuffer*>(this)->GetPixelPtr(x, y));
}

const uint8_t* CImageBuffer::GetPixelPtr(uint32_t x, uint32_t y) const
{
    const size_t row = size_t(y) * mRowBytes;
    if (mFormat == kIBFormatMono1)
        return mData + row + x / 8;
    return mData + row + size_t(x) * mPixelBytes;
}

void CImageBuffer::GetPixels(const void* source, IBPixelFormat format, uint32_t count, uint32_t* out,
                             uint32_t paletteSize, const uint32_t* palette)
{
    InitialiseTables();
    const uint8_t* s = static_cast<const uint8_t*>(source);
    switch (format) {
    case kIBFormatMono1:
        for (uint32_t i = 0; i < count; ++i) {
            const bool set = (s[i / 8] >> (7 - i % 8)) & 1;
            if (paletteSize == 2)
                out[i] = set ? palette[0] : palette[1];
            else
                out[i] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
        return;
    case kIBFormatA8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint32_t(s[i]) << 24;
        return;
    case kIBFormatL8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = 0xFF000000u + uint32_t(s[i]) * 0x010101u;
        return;
    case kIBFormatIndexed8:
        // An index past the palette reads as transparent black rather than beyond the table.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = (palette && s[i] < paletteSize) ? palette[s[i]] : 0;
        return;
    case kIBFormatA4R4G4B4:
    case kIBFormatX4R4G4B4:
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t w = Load16(s + 2 * i);
            const uint32_t a = format == kIBFormatA4R4G4B4 ? mTable4To8[(w >> 12) & 15] : 255;
            out[i] = Argb(a, mTable4To8[(w >> 8) & 15], mTable4To8[(w >> 4) & 15], mTable4To8[w & 15]);
        }
        return;
    case kIBFormatA1R5G5B5:
    case kIBFormatX1R5G5B5:
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t w = Load16(s + 2 * i);
            const uint32_t a = format == kIBFormatX1R5G5B5 || (w & 0x8000) ? 255 : 0;
            out[i] = Argb(a, mTable5To8[(w >> 10) & 31], mTable5To8[(w >> 5) & 31], mTable5To8[w & 31]);
        }
        return;
    case kIBFormatR5G6B5:
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t w = Load16(s + 2 * i);
            out[i] = Argb(255, mTable5To8[(w >> 11) & 31], mTable6To8[(w >> 5) & 63], mTable5To8[w & 31]);
        }
        return;
    case kIBFormatR8G8B8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = Argb(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
        return;
    case kIBFormatA8R8G8B8:
    case kIBFormatA8B8G8R8:
        if (count)
            std::memcpy(out, s, size_t(count) * 4);
        return;
    case kIBFormatX8R8G8B8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = Load32(s + 4 * i) | 0xFF000000u;
        return;
    case kIBFormatR8G8B8A8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = Rotr8(Load32(s + 4 * i));
        return;
    case kIBFormatR8G8B8X8:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = (Load32(s + 4 * i) >> 8) | 0xFF000000u;
        return;
    default:
        for (uint32_t i = 0; i < count; ++i)
            out[i] = 0;
        return;
    }
}

void CImageBuffer::SetPixels(void* destination, IBPixelFormat format, uint32_t count, const uint32_t* in,
                             uint32_t paletteSize, const uint32_t* palette)
{
    InitialiseTables();
    uint8_t* d = static_cast<uint8_t*>(destination);
    auto r = [](uint32_t w) { return (w >> 16) & 0xFF; };
    auto g = [](uint32_t w) { return (w >> 8) & 0xFF; };
    auto b = [](uint32_t w) { return w & 0xFF; };
    switch (format) {
    case kIBFormatMono1: {
        const uint32_t off = paletteSize == 2 ? palette[1] : 0xFF000000u;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t bit = uint8_t(1u << (7 - i % 8));
            if (in[i] == off)
                d[i / 8] &= uint8_t(~bit);
            else
                d[i / 8] |= bit;
        }
        return;
    }
    case kIBFormatA8:
        for (uint32_t i = 0; i < count; ++i)
            d[i] = uint8_t(in[i] >> 24);
        return;
    case kIBFormatIndexed8:
        if (!palette)
            return;
        for (uint32_t e = 0; e < paletteSize; ++e)
            for (uint32_t i = 0; i < count; ++i)
                if (in[i] == palette[e])
                    d[i] = uint8_t(e);
        return;
    case kIBFormatA4R4G4B4:
    case kIBFormatX4R4G4B4:
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t w = in[i];
            const uint32_t a = format == kIBFormatA4R4G4B4 ? mTable8To4[w >> 24] : 0;
            Store16(d + 2 * i, uint16_t(a << 12 | mTable8To4[r(w)] << 8 | mTable8To4[g(w)] << 4 | mTable8To4[b(w)]));
        }
        return;
    case kIBFormatA1R5G5B5:
    case kIBFormatX1R5G5B5:
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t w = in[i];
            const uint32_t a = format == kIBFormatA1R5G5B5 && (w >> 24) ? 0x8000 : 0;
            Store16(d + 2 * i, uint16_t(a | mTable8To5[r(w)] << 10 | mTable8To5[g(w)] << 5 | mTable8To5[b(w)]));
        }
        return;
    case kIBFormatR5G6B5:
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t w = in[i];
            Store16(d + 2 * i, uint16_t(mTable8To5[r(w)] << 11 | mTable8To6[g(w)] << 5 | mTable8To5[b(w)]));
        }
        return;
    case kIBFormatR8G8B8:
        for (uint32_t i = 0; i < count; ++i) {
            d[3 * i] = uint8_t(b(in[i]));
            d[3 * i + 1] = uint8_t(g(in[i]));
            d[3 * i + 2] = uint8_t(r(in[i]));
        }
        return;
    case kIBFormatA8R8G8B8:
    case kIBFormatA8B8G8R8:
        if (count)
            std::memcpy(d, in, size_t(count) * 4);
        return;
    case kIBFormatX8R8G8B8:
        for (uint32_t i = 0; i < count; ++i)
            Store32(d + 4 * i, in[i] & 0x00FFFFFFu);
        return;
    case kIBFormatR8G8B8A8:
        for (uint32_t i = 0; i < count; ++i)
            Store32(d + 4 * i, Rotl8(in[i]));
        return;
    case kIBFormatR8G8B8X8:
        for (uint32_t i = 0; i < count; ++i)
            Store32(d + 4 * i, Rotl8(in[i]) & 0xFFFFFF00u);
        return;
    default:
        return;
    }
}

uint32_t CImageBuffer::GetPixel(uint32_t x, uint32_t y) const
{
    if (x >= mWidth || y >= mHeight || !mData)
        return 0;
    const uint8_t* p = GetPixelPtr(x, y);
    if (mFormat == kIBFormatMono1) {
        // Shift the pixel's byte so that the pixel reads as the first of a run.
        const uint8_t shifted = uint8_t(*p << (x % 8));
        uint32_t out = 0;
        GetPixels(&shifted, mFormat, 1, &out, mPaletteSize, mPalette);
        return out;
    }
    uint32_t out = 0;
    GetPixels(p, mFormat, 1, &out, mPaletteSize, mPalette);
    return out;
}

void CImageBuffer::SetPixel(uint32_t x, uint32_t y, uint32_t colour)
{
    if (x >= mWidth || y >= mHeight || !mData)
        return;
    uint8_t* p = GetPixelPtr(x, y);
    if (mFormat == kIBFormatMono1) {
        const uint32_t off = mPaletteSize == 2 ? mPalette[1] : 0xFF000000u;
        const uint8_t bit = uint8_t(1u << (7 - x % 8));
        if (colour == off)
            *p &= uint8_t(~bit);
        else
            *p |= bit;
        return;
    }
    SetPixels(p, mFormat, 1, &colour, mPaletteSize, mPalette);
}

void CImageBuffer::ClearImage(uint32_t colour)
{
    if (!mData)
        return;
    std::vector<uint32_t> row;
    row.assign(mWidth, colour);
    for (uint32_t y = 0; y < mHeight; ++y)
        SetPixels(mData + size_t(y) * mRowBytes, mFormat, mWidth, row.data(), mPaletteSize, mPalette);
}

void CImageBuffer::DumpImage(bool, bool, bool bottomUp) const
{
    if (!mData || !mWidth || !mHeight)
        return;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir == '/' ? dir : "/tmp") + "/imagebuffer_dump.ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%u %u\n255\n", mWidth, mHeight);
    std::vector<uint32_t> row(mWidth);
    std::vector<uint8_t> rgb(size_t(mWidth) * 3);
    for (uint32_t i = 0; i < mHeight; ++i) {
        const uint32_t y = bottomUp ? mHeight - 1 - i : i;
        for (uint32_t x = 0; x < mWidth; ++x)
            row[x] = GetPixel(x, y);
        for (uint32_t x = 0; x < mWidth; ++x) {
            rgb[3 * x] = uint8_t(row[x] >> 16);
            rgb[3 * x + 1] = uint8_t(row[x] >> 8);
            rgb[3 * x + 2] = uint8_t(row[x]);
        }
        std::fwrite(rgb.data(), 1, rgb.size(), file);
    }
    std::fclose(file);
}
