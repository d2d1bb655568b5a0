#include "winapi/Resources/CResourceName.h"

#include "classlib/Text/CString.h"

CResourceName CResourceName::FromWide(LPCWSTR value)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(value);
    if (bits < 0x10000)
        return CResourceName(uint16_t(bits));
    CResourceName out;
    out.mName = value;
    return out;
}

CResourceName CResourceName::FromNarrow(LPCSTR value)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(value);
    if (bits < 0x10000)
        return CResourceName(uint16_t(bits));
    CResourceName out;
    out.mName = CString(value).GetText();
    return out;
}

LPCWSTR CResourceName::GetIdOrName() const
{
    if (mNumeric)
        return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(mNumber));
    return mName.c_str();
}

bool CResourceName::operator==(const CResourceName& other) const
{
    if (mNumeric != other.mNumeric)
        return false;
    if (mNumeric)
        return mNumber == other.mNumber;
    return CString(mName).EqualNoCase(CString(other.mName));
}
