// Reads arbitrary bytes as a bitmap file named to LoadImageW with LR_LOADFROMFILE: a "BM" file
// header is skipped and the rest read as a packed DIB from the file's mapping. The file must
// load exactly when the same DIB in memory does, with the same size, and never be read outside
// its bytes.
//
// Each bitmap is a handle object, whose address stays in the layer's handle register for good;
// under the sanitiser's allocator every run leaves entries behind and libFuzzer's per-run leak
// check runs every time: run with -detect_leaks=0. The target checks instead that both bitmaps
// are dead once released.

#include "ScratchFile.h"

#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/WinGDI.h"
#include "winapi/Resources/CHResource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile& scratch = ScratchFile::Get(".bmp");
    if (!scratch.Write(data, size))
        return 0;
    const std::u16string path(scratch.Path().begin(), scratch.Path().end());
    HANDLE loaded = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);

    // The same DIB from a private heap copy, as a bitmap resource is read.
    const size_t skip = size > 14 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
    std::vector<uint8_t> dib(data + skip, data + size);
    CHBitmap* resource = size == 0 ? nullptr
                                   : Carapace::CreateBitmapFromResource(dib.data(), (unsigned long)dib.size());
    Check((loaded != nullptr) == (resource != nullptr));
    if (loaded != nullptr) {
        CHBitmap* bitmap = static_cast<CHBitmap*>(loaded);
        Check(bitmap->GetWidth() == resource->GetWidth() && bitmap->GetHeight() == resource->GetHeight());
        CImageBuffer& image = bitmap->GetImageBuffer();
        for (uint32_t y = 0; y < image.GetHeight() && y < 4; ++y)
            for (uint32_t x = 0; x < image.GetWidth() && x < 4; ++x)
                Check(image.GetPixel(x, y) == resource->GetImageBuffer().GetPixel(x, y));
        Check(DeleteObject(reinterpret_cast<HGDIOBJ>(loaded)) == TRUE);
    }
    if (resource != nullptr)
        resource->Release();
    Check(!CHObject::IsValid(loaded) && !CHObject::IsValid(resource));
    return 0;
}
