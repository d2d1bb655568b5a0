#include "System/cPath.h"

#include <cstring>
#include <vector>

namespace Orn
{
namespace
{
inline bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

// The simplification proper, into out (room for n + 2 bytes); returns the output length.
uint32_t SimplifyInto(const char* in, uint32_t n, char* out)
{
    uint32_t o = 0;
    uint32_t i = 0;
    if (n > 0 && IsSeparator(in[0]))
    {
        out[o++] = '/';
        i = 1;
    }
    uint32_t rootMark = o; // ".." never removes anything in front of it
    bool componentStart = true;
    while (i < n)
    {
        const char c = in[i];
        if (IsSeparator(c))
        {
            ++i;
            if (!componentStart)
                out[o++] = '/';
            componentStart = true;
            continue;
        }
        if (c == '.' && componentStart)
        {
            if (i + 1 < n && IsSeparator(in[i + 1]))
            {
                i += 2; // "./"
                continue;
            }
            if (i + 1 == n)
            {
                ++i; // trailing "." drops the separator written before it
                if (o > 0)
                    --o;
                continue;
            }
            if (in[i + 1] == '.' && (i + 2 == n || IsSeparator(in[i + 2])))
            {
                i += 2;
                if (o == rootMark)
                {
                    out[o++] = '.';
                    out[o++] = '.';
                    out[o++] = '/';
                    rootMark = o;
                }
                else
                {
                    // Output ends with the separator behind the final component: cut back to
                    // the separator in front of that component, keeping it.
                    int32_t j = static_cast<int32_t>(o) - 2;
                    while (j >= 0 && out[j] != '/')
                        --j;
                    uint32_t cut = j >= 0 ? static_cast<uint32_t>(j + 1) : 0;
                    if (cut < rootMark)
                        cut = rootMark;
                    o = cut;
                }
                continue;
            }
        }
        out[o++] = LowerAscii(c);
        componentStart = false;
        ++i;
    }
    return o;
}
} // namespace

tString<char> cPath::FromBytes(const char* text, uint32_t length)
{
    tString<char> result;
    result.ResizeInternal(length, false);
    if (length != 0)
        std::memcpy(result.GetBuffer(), text, length);
    return result;
}

bool cPath::SameBytes(const tString<char>& a, const tString<char>& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), a.GetLength()) == 0;
}

bool cPath::SameNoCase(const tString<char>& a, const tString<char>& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    const char* x = a.GetText();
    const char* y = b.GetText();
    for (uint32_t i = 0; i < a.GetLength(); ++i)
        if (LowerAscii(x[i]) != LowerAscii(y[i]))
            return false;
    return true;
}

bool cPath::EndsWithNoCase(const tString<char>& text, const char* suffix)
{
    const uint32_t n = static_cast<uint32_t>(std::strlen(suffix));
    if (text.GetLength() < n)
        return false;
    const char* tail = text.GetText() + (text.GetLength() - n);
    for (uint32_t i = 0; i < n; ++i)
        if (LowerAscii(tail[i]) != LowerAscii(suffix[i]))
            return false;
    return true;
}

void cPath::MakeUniform(tString<char>& path)
{
    const uint32_t n = path.GetLength();
    if (n == 0)
        return;
    char* text = path.GetBuffer();
    for (uint32_t i = 0; i < n; ++i)
    {
        text[i] = LowerAscii(text[i]);
        if (text[i] == '\\')
            text[i] = '/';
    }
    uint32_t first = 0;
    while (first < n && text[first] == ' ')
        ++first;
    uint32_t last = n;
    while (last > first && text[last - 1] == ' ')
        --last;
    if (first == 0 && last == n)
        return;
    path = FromBytes(text + first, last - first);
}

tString<char> cPath::Uniform(const tString<char>& path)
{
    tString<char> copy(path);
    MakeUniform(copy);
    return copy;
}

tString<char> cPath::SimplifyUniform(const tString<char>& path)
{
    const uint32_t n = path.GetLength();
    // A fixed work area serves the common short names; longer ones take a heap buffer.
    char local[258];
    local[0] = '\0';
    std::vector<char> heap;
    char* out = local;
    if (n > 255)
    {
        heap.resize(static_cast<size_t>(n) + 2);
        out = heap.data();
    }
    const uint32_t length = SimplifyInto(path.GetText(), n, out);
    return FromBytes(out, length);
}

tString<char> cPath::Join(const tString<char>& first, const tString<char>& second)
{
    if (first.IsEmpty())
        return SimplifyUniform(second);
    if (second.IsEmpty())
        return SimplifyUniform(first);
    return SimplifyUniform(first + "/" + second);
}

bool cPath::Match(const tString<char>& folder, const tString<char>& ending, bool recursive,
                  const tString<char>& name)
{
    const uint32_t folderLength = folder.GetLength();
    const uint32_t nameLength = name.GetLength();
    const char* text = name.GetText();
    if (folderLength > nameLength || std::memcmp(text, folder.GetText(), folderLength) != 0)
        return false;
    if (!recursive)
    {
        const char* slash = static_cast<const char*>(std::memchr(text, '/', nameLength));
        if (slash != nullptr)
        {
            uint32_t s = nameLength;
            while (s > 0 && text[s - 1] != '/')
                --s;
            s -= 1; // index of the last '/'
            if (s > folderLength)
                return false;
        }
    }
    const uint32_t endingLength = ending.GetLength();
    if (endingLength > nameLength)
        return false;
    return std::memcmp(text + (nameLength - endingLength), ending.GetText(), endingLength) == 0;
}

bool cPath::LeavesMount(const char* name, uint32_t length)
{
    if (length == 0)
        return false;
    if (std::memchr(name, 0, length) != nullptr)
        return true;
    if (IsSeparator(name[0]))
        return true;
    if (length >= 2 && name[1] == ':')
        return true; // drive prefix such as "c:"
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i)
    {
        if (i == length || IsSeparator(name[i]))
        {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return true;
            start = i + 1;
        }
    }
    return false;
}

bool cPath::PathTest()
{
    struct sPair
    {
        const char* input;
        const char* expected;
    };
    static const sPair kPairs[] = {
        {"/a\\b/", "/a/b/"},
        {"A\\\\\\NAGYBETU/\\C", "a/nagybetu/c"},
        {"a/b/././c/./d", "a/b/c/d"},
        {"a/b/../c/d", "a/c/d"},
        {"/a/b/a../d..y/dy.x\\../..//.\\/c/d", "/a/b/a../c/d"},
        {"../../a/b/c/../d/./", "../../a/b/d/"},
    };
    bool allHold = true;
    for (const sPair& pair : kPairs)
        allHold = SameBytes(SimplifyUniform(tString<char>(pair.input)), tString<char>(pair.expected)) && allHold;
    return allHold;
}
} // namespace Orn
