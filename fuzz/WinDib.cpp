// Packed DIBs (bitmap resources and the bytes of bitmap files after their file header) must be
// refused or read without touching memory outside the input.
//
// A bitmap is a handle object, whose address stays in the layer's handle register for good;
// under the sanitiser's allocator every run leaves entries behind and libFuzzer's per-run leak
// check runs every time (300 runs a second instead of 30,000): run with -detect_leaks=0. The
// target checks instead that the bitmap is dead once released.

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
        if (CHObject::IsValid(bitmap))
            __builtin_trap();
    }
    return 0;
}
