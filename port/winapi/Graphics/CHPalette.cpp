#include "winapi/Graphics/CHPalette.h"

CHPalette::CHPalette(uint32_t count, const uint8_t* entries)
    : CHObject(kHandlePalette)
{
    if (entries)
        mEntries.assign(entries, entries + size_t(count) * 4);
}

uint32_t CHPalette::GetPaletteEntry(uint32_t index) const
{
    if (index >= GetEntryCount())
        return 0xFF000000u;
    const uint8_t* e = mEntries.data() + size_t(index) * 4;
    return uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
}

