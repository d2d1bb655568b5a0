#pragma once
// A rectangle of pixels in memory the buffer does not own: size, pixel format, row distance,
// first row and an optional palette. Every format conversion goes through the ARGB word
// (0xAARRGGBB) by the two run converters, which use shared lookup tables.

#include <cstdint>

enum IBPixelFormat : uint32_t {
    kIBFormatNone = 0,
    kIBFormatMono1 = 1,
    kIBFormatA8 = 2,
    kIBFormatL8 = 3,
    kIBFormatIndexed8 = 4,
    kIBFormatA4R4G4B4 = 5,
    kIBFormatX4R4G4B4 = 6,
    kIBFormatA1R5G5B5 = 7,
    kIBFormatX1R5G5B5 = 8,
    kIBFormatR5G6B5 = 9,
    kIBFormatR8G8B8 = 10,
    kIBFormatA8R8G8B8 = 11,
    kIBFormatX8R8G8B8 = 12,
    kIBFormatR8G8B8A8 = 13,
    kIBFormatR8G8B8X8 = 14,
    kIBFormatA8B8G8R8 = 15,
    kIBFormatA16B16G16R16F = 16,
    kIBFormatA32B32G32R32F = 17,
    kIBFormatR32F = 18,
};

class CImageBuffer {
public:
    CImageBuffer();
    CImageBuffer(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, void* data,
                 uint32_t paletteSize, uint32_t* palette);
    CImageBuffer(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, const void* data,
                 uint32_t paletteSize, const uint32_t* palette);
    virtual ~CImageBuffer() = default;
    CImageBuffer(const CImageBuffer&) = default;
    CImageBuffer& operator=(const CImageBuffer&) = default;

    void SetImage(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, void* data,
                  uint32_t paletteSize, uint32_t* palette);
    void SetImage(uint32_t width, uint32_t height, IBPixelFormat format, uint32_t rowBytes, const void* data,
                  uint32_t paletteSize, const uint32_t* palette);

    static void InitialiseTables();
    void InitialiseFormat();

    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }
    IBPixelFormat GetFormat() const { return mFormat; }
    uint32_t GetRowBytes() const { return mRowBytes; }
    uint8_t* GetData() { return mData; }
    const uint8_t* GetData() const { return mData; }
    uint32_t GetPaletteSize() const { return mPaletteSize; }
    const uint32_t* GetPalette() const { return mPaletteSize ? mPalette : nullptr; }
    uint32_t GetPixelBytes() const { return mPixelBytes; }
    uint32_t GetComponentBits() const { return mComponentBits; }
    bool HasAlpha(uint32_t bits) const { return bits < mAlphaBits; }
    uint32_t GetPixelBits() const { return mFormat == kIBFormatMono1 ? 1 : mPixelBytes * 8; }
    bool IsWritable() const { return mWritable; }

    // Address of pixel (x, y); for one-bit pixels the byte holding it. No bounds check.
    uint8_t* GetPixelPtr(uint32_t x, uint32_t y);
    const uint8_t* GetPixelPtr(uint32_t x, uint32_t y) const;

    static void GetPixels(const void* source, IBPixelFormat format, uint32_t count, uint32_t* destination,
                          uint32_t paletteSize, const uint32_t* palette);
    static void SetPixels(void* destination, IBPixelFormat format, uint32_t count, const uint32_t* source,
                          uint32_t paletteSize, const uint32_t* palette);

    uint32_t GetPixel(uint32_t x, uint32_t y) const;
    void SetPixel(uint32_t x, uint32_t y, uint32_t colour);
    void ClearImage(uint32_t colour);

    // Writes the image as a binary PPM file into the temporary folder, for debugging.
    void DumpImage(bool withAlpha, bool asPalette, bool bottomUp) const;

    static uint8_t mTable8To4[256];
    static uint8_t mTable8To5[256];
    static uint8_t mTable8To6[256];
    static uint8_t mTable4To8[16];
    static uint8_t mTable5To8[32];
    static uint8_t mTable6To8[64];
    static float mTable8ToF[256];
    static bool mInitedTables;

private:
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    IBPixelFormat mFormat = kIBFormatNone;
    uint8_t* mData = nullptr;
    uint32_t* mPalette = nullptr;
    uint32_t mPaletteSize = 0;
    uint32_t mRowBytes = 0;
    uint32_t mPixelBytes = 0;
    uint32_t mAlphaBits = 0;
    uint32_t mComponentBits = 0;
    bool mWritable = false;
};
