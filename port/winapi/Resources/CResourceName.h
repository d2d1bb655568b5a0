#pragma once
// A Win32 resource or class identifier: a number (values below 0x10000 passed where a name
// pointer goes) or a name compared without regard to letter case.

#include "winapi/WinTypes.h"

#include <string>

class CResourceName {
public:
    CResourceName() = default;
    explicit CResourceName(uint16_t number) : mNumeric(true), mNumber(number) {}
    // A pointer value below 0x10000 is a number; otherwise UTF-16 text.
    static CResourceName FromWide(LPCWSTR value);
    // A pointer value below 0x10000 is a number; otherwise narrow text in the default encoding.
    static CResourceName FromNarrow(LPCSTR value);

    bool IsEmpty() const { return !mNumeric && mName.empty(); }
    bool IsNumericID() const { return mNumeric; }
    uint16_t GetNumericID() const { return mNumber; }
    const std::u16string& GetName() const { return mName; }
    // The number as a pointer-sized value, or the name as UTF-16 text owned by this object.
    LPCWSTR GetIdOrName() const;

    bool operator==(const CResourceName& other) const;
    bool operator!=(const CResourceName& other) const { return !(*this == other); }

private:
    bool mNumeric = false;
    uint16_t mNumber = 0;
    std::u16string mName;
};
