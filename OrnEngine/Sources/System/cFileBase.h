#pragma once
// Empty scope of the open-mode and seek-origin enumerations shared by every file class, the
// archives and the file system service.

#include <cstdint>

namespace Orn
{
class cFileBase
{
public:
    // Bit 0: write access; bits 1-3: disposition code; bits above 3 mean nothing to any file
    // class and are passed along (readers of token and script files pass 50).
    enum eOpenModeFlag : uint32_t
    {
        eOpenWrite = 0x01,
        eOpenAlways = 0x00,
        eOpenExisting = 0x02,
        eCreateAlways = 0x04,
        eCreateNew = 0x06,
        eTruncateExisting = 0x08,
    };
    static constexpr uint32_t kDispositionMask = 0x0E;

    // Values equal Win32 FILE_BEGIN, FILE_CURRENT and FILE_END.
    enum eFilePosStart : uint32_t
    {
        eFilePosBegin = 0,
        eFilePosCurrent = 1,
        eFilePosEnd = 2,
    };

    // A mode from a raw value (for modes with meaningless upper bits such as 50).
    static eOpenModeFlag Mode(uint32_t value) { return static_cast<eOpenModeFlag>(value); }
};
} // namespace Orn
