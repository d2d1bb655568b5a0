#include "System/OrnString.h"

#include "classlib/Text/CTextUtilities.h"
#include "winapi/Text/CRuntimeStrings.h"

namespace Orn
{

int StringCompareNoCase(const char* a, const char* b)
{
    return Carapace::stricmp(a, b);
}

uint32_t tString<unsigned short>::UnitLength(const Unit* text)
{
    return CTextUtilities::wcslen_2(reinterpret_cast<const char16_t*>(text));
}

void tString<unsigned short>::UnitCopy(Unit* destination, const Unit* source)
{
    CTextUtilities::wcscpy_2(reinterpret_cast<char16_t*>(destination),
                             reinterpret_cast<const char16_t*>(source));
}

} // namespace Orn
