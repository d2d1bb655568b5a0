// Packed DIBs (bitmap resources and the bytes of bitmap files after their file header) must be
// refused or read without touching memory outside the input.

#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Resources/CHResource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private copy, so that a read past the input is a read past this allocation.
    std::vector<uint8_t> bytes(data, data + size);
    CHBitmap* bitmap = Carapace::CreateBitmapFromResource(bytes.data(), (unsigned long)bytes.size());
    if (bitmap) {
        CImageBuffer& image = bitmap->GetImageBuffer();
        for (uint32_t y = 0; y < image.GetHeight() && y < 4; ++y)
            for (uint32_t x = 0; x < image.GetWidth() && x < 4; ++x)
                (void)image.GetPixel(x, y);
        bitmap->Release();
    }
    return 0;
}
