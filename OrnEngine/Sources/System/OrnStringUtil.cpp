#include "System/OrnStringUtil.h"

namespace Orn
{

void SplitString(const tString<char>& source, char separator,
                 tArray<tString<char>, tStepMethod<1, 2, 0>>& output)
{
    // A private copy: appending may relocate the array that holds the source.
    const tString<char> s(source);
    const char* text = s.GetText();
    const int n = static_cast<int>(s.GetLength());
    int p = 0;
    while (p < n)
    {
        while (p < n && text[p] == separator)
            ++p;
        if (p >= n)
            break;
        int e = p + 1;
        while (e < n && text[e] != separator)
            ++e;
        output.PushBack(s.Substring(p, e - p));
        p = e;
    }
}

} // namespace Orn
