// Reads arbitrary bytes as a module file through the Windows layer: the module loads its
// resource directory, and each resource the class library's reader lists is asked for by name
// and type as FindResourceW callers ask; string tables are walked as LoadString walks them,
// and bitmaps, icons and cursors go through LoadImageW. Resources of a loaded module must be
// found, their bytes read within the resource, and the module must end with everything it
// handed out. Inputs up to 256 KB: run with -max_len=262144.
//
// Every handle object's address stays in the layer's handle register for good (it tells stale
// handles from live ones), so under the sanitiser's allocator, which does not hand addresses
// out again soon, each run leaves register entries behind and libFuzzer's per-run leak check
// runs every time: run with -detect_leaks=0. The register keeps every object reachable anyway;
// the target checks instead that every handle it was given is dead once the module is.

#include "ScratchFile.h"

#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"
#include "classlib/Win32/CWinResourceFile.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/WinGDI.h"
#include "winapi/Resources/CHModule.h"
#include "winapi/Resources/CHResource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Where the sums of read bytes go, so that the reads are kept.
volatile uint32_t g_Sink = 0;

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr uint32_t kBitmap = 2, kIcon = 3, kCursor = 1, kStringTable = 6;

// The strings of one string-table block: 16 entries, each a 16-bit count and that many units,
// read only within the resource's bytes.
uint32_t WalkStrings(const uint8_t* data, uint32_t size)
{
    uint32_t units = 0;
    uint64_t at = 0;
    for (int entry = 0; entry < 16 && at + 2 <= size; ++entry) {
        const uint32_t length = uint32_t(data[at] | data[at + 1] << 8);
        if (at + 2 + 2 * uint64_t(length) > size)
            break;
        for (uint32_t k = 0; k < length; ++k)
            units += data[at + 2 + 2 * k] | data[at + 3 + 2 * k] << 8;
        at += 2 + 2 * uint64_t(length);
    }
    return units;
}

// Whether FindResourceW can name the identifier: a number travels as a pointer value from 1 to
// 0xFFFF, and a name ends at its first NUL unit.
bool Askable(const CWinResourceID& id)
{
    if (id.IsNumericID())
        return id.GetNumericID() != 0 && id.GetNumericID() <= 0xFFFF;
    return id.GetName().GetText().find(u'\0') == std::u16string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile& scratch = ScratchFile::Get(".dll");
    if (!scratch.Write(data, size))
        return 0;
    const CFile file(CString(scratch.Path().c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
    CWinResourceFile listing;
    const bool listed = listing.LoadFile(file) == noErr;

    CHModule* module = new CHModule(scratch.Path(), true);
    Check(module->IsLoaded() == listed);
    HMODULE handle = reinterpret_cast<HMODULE>(module);
    uint32_t sum = 0;
    size_t asked = 0;
    std::vector<const void*> handles = {module};
    // Each ask walks the module's lists, which can hold 65,536 entries: a few asks are enough.
    for (const CWinResourceInfo& info : listing.GetEntries()) {
        if (asked == 16)
            break;
        const CWinResourceID type = info.GetType();
        const CWinResourceID id = info.GetID();
        if (!Askable(type) || !Askable(id))
            continue;
        ++asked;
        const auto* typeArg = static_cast<LPCWSTR>(type.GetIdOrName(true));
        const auto* idArg = static_cast<LPCWSTR>(id.GetIdOrName(true));
        CHResource* resource = reinterpret_cast<CHResource*>(FindResourceW(handle, idArg, typeArg));
        Check(resource != nullptr);
        handles.push_back(resource);
        const uint8_t* bytes = resource->GetData();
        const uint32_t length = resource->GetInfo().GetSize();
        if (bytes != nullptr) {
            Check(uint64_t(resource->GetInfo().GetOffset()) + length <= size);
            for (uint32_t i = 0; i < length; ++i)
                sum += bytes[i];
            if (type.IsNumericID() && type.GetNumericID() == kStringTable)
                sum += WalkStrings(bytes, length);
        }
        resource->Release();
        if (type.IsNumericID() && (type.GetNumericID() == kBitmap || type.GetNumericID() == kIcon ||
                                   type.GetNumericID() == kCursor)) {
            const UINT kind = type.GetNumericID() == kBitmap ? IMAGE_BITMAP
                              : type.GetNumericID() == kIcon ? IMAGE_ICON
                                                              : IMAGE_CURSOR;
            HANDLE image = LoadImageW(reinterpret_cast<HINSTANCE>(module), idArg, kind, 0, 0, 0);
            if (image != nullptr)
                Check(DeleteObject(reinterpret_cast<HGDIOBJ>(image)) == TRUE);
        }
    }
    module->Release();
    for (const void* handle : handles)
        Check(!CHObject::IsValid(handle));
    g_Sink = sum;  // every byte of every resource was read
    return 0;
}
