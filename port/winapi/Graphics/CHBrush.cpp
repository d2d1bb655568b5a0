#include "winapi/Graphics/CHBrush.h"

#include "winapi/Graphics/CHPalette.h"

CHBrush::CHBrush(uint32_t colour)
    : CHObject(kHandleBrush), mColour(colour)
{
}

CHBrush::CHBrush(const RGBColor& colour)
    : CHObject(kHandleBrush),
      mColour(0xFF000000u | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | (colour.blue >> 8))
{
}

uint32_t CHBrush::GetColour(const CHPalette* palette) const
{
    switch (mColour >> 24) {
    case 1:
        return palette ? palette->GetPaletteEntry(mColour & 0xFFFF) : (mColour & 0x00FFFFFF);
    case 2:
        return mColour & 0x00FFFFFF;
    default:
        return mColour;
    }
}

extern "C" BOOL DeleteObject(HGDIOBJ handle)
{
    if (!handle || reinterpret_cast<HANDLE>(handle) == INVALID_HANDLE_VALUE)
        return TRUE;
    CHObject* object = CHObject::FromHandle(handle);
    if (!CHObject::IsValid(object))
        return FALSE;
    // An object selected elsewhere or handed out twice is in use.
    if (object->GetRetainCount() > 1)
        return FALSE;
    CloseHandle(object);
    return TRUE;
}
