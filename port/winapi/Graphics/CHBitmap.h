#pragma once
// A device-independent bitmap: the Win32 DIBSECTION record and an image buffer over the same
// pixels. Locking presents the pixels top-down as a drawing surface (an image buffer), in
// their own format where it is one-bit, 16-bit or 32-bit, else converted to 32 bits and back.

#include "classlib/Carbon/Graphics/CImageBuffer.h"
#include "winapi/Graphics/WinGDI.h"
#include "winapi/System/CHObject.h"

#include <vector>

class CHPalette;

class CHBitmap : public CHObject {
public:
    // Largest width and height a bitmap may have: the 16-bit drawing coordinates.
    static constexpr int32_t kMaxDimension = 32767;

    CHBitmap(const BITMAPINFO* info, const void* bits, bool copy, CHPalette* palette, void* section,
             DWORD offset, DWORD alignment);
    ~CHBitmap() override;

    // False when the header was refused (size, stride or bit count out of range); such a
    // bitmap holds no pixels and is never handed out.
    bool IsUsable() const { return mUsable; }

    // Whether a header describes a bitmap this layer accepts, and its row length and pixel
    // size for an alignment; checked before any pixel is touched.
    static bool CheckHeader(const BITMAPINFOHEADER& header, uint32_t alignment, uint32_t* rowBytes,
                            size_t* imageBytes);
    static uint32_t CountColourTableEntries(const BITMAPINFOHEADER& header);

    bool IsBottomUp() const { return mInfo.dsBmih.biHeight >= 0; }
    void GetInfo(DIBSECTION& out) const { out = mInfo; }
    uint32_t GetWidth() const { return uint32_t(mInfo.dsBm.bmWidth); }
    uint32_t GetHeight() const { return uint32_t(mInfo.dsBm.bmHeight); }
    uint32_t GetColourCount() const { return mColourCount; }
    CImageBuffer& GetImageBuffer() { return mImage; }

    // The drawing surface while locked, or null.
    CImageBuffer* LockBitmap(bool readOnly, bool flip);
    void UnlockBitmap();
    CImageBuffer* GetPort() const { return mPort; }
    void FlipImage();
    void DumpImage(bool withAlpha, bool asPalette) const;

private:
    DIBSECTION mInfo{};
    uint32_t mColourCount = 0;
    CImageBuffer mImage;
    std::vector<uint8_t> mPixelStore;
    std::vector<uint32_t> mColourStore;
    bool mReadOnly = true;
    bool mFlip = true;
    bool mUsable = false;
    CImageBuffer* mPort = nullptr;
    CImageBuffer mConversionImage;
    std::vector<uint32_t> mConversionStore;
};

extern "C" HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);
