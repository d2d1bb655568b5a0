#pragma once

#include "winapi/System/CHObject.h"

#include <vector>

// An entry-less palette by default; entries are Win32 PALETTEENTRY records.
class CHPalette : public CHObject {
public:
    CHPalette() : CHObject(kHandlePalette) {}
    CHPalette(uint32_t count, const uint8_t* entries);
    uint32_t GetEntryCount() const { return uint32_t(mEntries.size() / 4); }
    // 0x00RRGGBB for an entry, opaque black past the end.
    uint32_t GetPaletteEntry(uint32_t index) const;

private:
    std::vector<uint8_t> mEntries;
};
