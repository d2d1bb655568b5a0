#include "winapi/Resources/CHResource.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileMap.h"
#include "classlib/Text/CString.h"
#include "winapi/Files/FileAPI.h"
#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHCursor.h"
#include "winapi/Graphics/CHIcon.h"
#include "winapi/Resources/CHModule.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr uint16_t kResCursor = 1, kResBitmap = 2, kResIcon = 3;
} // namespace

CHResource::CHResource(HINSTANCE module, const CWinResourceInfo& info, const uint8_t* data)
    : CHObject(kHandleResource), mModule(module), mInfo(info), mData(data)
{
}

void CHResource::SwapData()
{
    mSwapped = true;
    SwapData(mInfo, mData);
}

void CHResource::SwapData(const CWinResourceInfo&, const uint8_t*)
{
    // Win32 resource data is little-endian, the host's own order: every walker only steps
    // over its structures, so nothing is rewritten.
}

extern "C" HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type)
{
    CHObject* object = CHObject::FromHandle(handle);
    if (!handle || !CHObject::IsValid(object) || object->GetType() != kHandleModule)
        return nullptr;
    return reinterpret_cast<HRSRC>(static_cast<CHModule*>(object)->GetResource(CWinResourceID(name), CWinResourceID(type)));
}

namespace Carapace {

CHBitmap* CreateBitmapFromResource(const unsigned char* data, unsigned long size)
{
    // The DIB's header, colour table and rows are checked against the bytes that hold it before
    // anything is allocated.
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    switch (header.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return nullptr; // the bit counts a DIB may have
    }
    uint32_t rowBytes = 0;
    size_t imageBytes = 0;
    if (header.biSize < sizeof header || !CHBitmap::CheckHeader(header, 4, &rowBytes, &imageBytes))
        return nullptr;
    const size_t table = size_t(CHBitmap::CountColourTableEntries(header)) * 4;
    const size_t rowsAt = sizeof(BITMAPINFOHEADER) + table;
    if (size < rowsAt || size - rowsAt < imageBytes)
        return nullptr;
    // 4-bit pixels have no image format here: the bitmap keeps its colour table and zero pixels.
    const bool copiesRows = header.biBitCount != 4;
    // The colour table is read from an aligned copy of header and table.
    std::vector<uint8_t> info(rowsAt);
    std::memcpy(info.data(), data, rowsAt);
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!handle)
        return nullptr;
    if (copiesRows && bits)
        std::memcpy(bits, data + rowsAt, imageBytes);
    return reinterpret_cast<CHBitmap*>(handle);
}

} // namespace Carapace

extern "C" HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int, int, UINT flags)
{
    uint16_t resourceType = 0;
    switch (type) {
    case IMAGE_BITMAP: resourceType = kResBitmap; break;
    case IMAGE_ICON: resourceType = kResIcon; break;
    case IMAGE_CURSOR: resourceType = kResCursor; break;
    default: return nullptr;
    }
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    CHResource* resource = nullptr;
    CFileMap map(true); // a bitmap file's bytes, closed on return
    if (instance) {
        resource = reinterpret_cast<CHResource*>(
            FindResourceW(instance, name, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(resourceType))));
        if (!resource)
            return nullptr;
        resource->Retain();
        if (!resource->IsSwapped())
            resource->SwapData();
        bytes = resource->GetData();
        size = resource->GetInfo().GetSize();
    } else if (flags & LR_LOADFROMFILE) {
        if (reinterpret_cast<uintptr_t>(name) < 0x10000)
            return nullptr;
        // The path is the game's, converted as the file calls convert theirs.
        CFile file;
        if (!Carapace::TranslatePath(CString(name).GetStdString().c_str(), file) ||
            map.Open(file, kMapReadWritePrivate) != noErr)
            return nullptr;
        // A whole-file mapping has a 32-bit length.
        size = file.GetForkSize(kFileForkData);
        if (size == 0 || size > UINT32_MAX)
            return nullptr;
        bytes = static_cast<const uint8_t*>(map.Map(0, 0, kMapReadWritePrivate));
        if (!bytes)
            return nullptr;
        if (size > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
            bytes += 14;
            size -= 14;
        }
        CWinResourceID typeID;
        typeID.SetID(uint32_t(resourceType));
        CWinResourceInfo info;
        info.SetType(typeID);
        info.SetSize(uint32_t(size));
        CHResource::SwapData(info, bytes);
    } else {
        return nullptr;
    }
    HANDLE result = nullptr;
    if (type == IMAGE_BITMAP)
        result = Carapace::CreateBitmapFromResource(bytes, (unsigned long)size);
    else if (type == IMAGE_ICON)
        result = new CHIcon();
    else
        result = new CHCursor();
    if (resource) {
        resource->Release();
        resource->Release();
    }
    return result;
}
