#pragma once

// The engine string. One exact-size buffer from the fast allocator (length + 1 characters,
// the last one zero), no spare capacity, no sharing; an empty string owns no buffer and reads
// as the shared empty text. Equality and ordering ignore letter case (byte-wise, through the
// C library's tolower); searching and replacing respect it.
//
// Two instantiations: tString<char> (the engine string proper) and tString<unsigned short>
// (16-bit text units for localised text; no case rules, no number formatting).

#include "System/cFastAllocManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Orn
{

// The shared empty text of each character type: one zero unit.
template <class C>
const C* EmptyString()
{
    static const C s_Empty[1] = {0};
    return s_Empty;
}

// Case-folded comparison of two zero-terminated texts: each byte, taken as unsigned, lowered
// with tolower; the difference of the first differing pair, or 0.
int StringCompareNoCase(const char* a, const char* b);

template <class C>
class tString;

// The buffer both instantiations share: length units plus a zero unit, from the fast
// allocator, null while empty. Moving hands the buffer over; copying is the string's own.
template <class U>
class tStringBuffer
{
public:
    tStringBuffer() = default;
    tStringBuffer(const tStringBuffer&) = delete;
    tStringBuffer& operator=(const tStringBuffer&) = delete;

    tStringBuffer(tStringBuffer&& other) noexcept
        : m_Length(other.m_Length)
        , m_Text(other.m_Text)
    {
        other.m_Length = 0;
        other.m_Text = nullptr;
    }

    tStringBuffer& operator=(tStringBuffer&& other) noexcept
    {
        if (&other == this)
            return *this;
        Deallocate(m_Text, m_Length);
        m_Length = other.m_Length;
        m_Text = other.m_Text;
        other.m_Length = 0;
        other.m_Text = nullptr;
        return *this;
    }

    ~tStringBuffer() { Deallocate(m_Text, m_Length); }

    // Returns a buffer that held length units ((length + 1) units of storage); null is ignored.
    static void Deallocate(U* buffer, unsigned int length)
    {
        if (buffer != nullptr)
            FastDeallocate(buffer, (static_cast<std::size_t>(length) + 1) * sizeof(U));
    }

    uint32_t GetLength() const { return m_Length; }
    uint32_t Length() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }

    // Writable units (null while empty); the length must not be changed through it.
    U* GetBuffer() { return m_Text; }

protected:
    // Gives the buffer n units; with keep, its former first min(old, new) units stay and the
    // added ones are fill. The terminator is always in place.
    void ResizeBuffer(unsigned int n, bool keep, U fill)
    {
        if (n == m_Length)
            return;
        if (n == 0)
        {
            Deallocate(m_Text, m_Length);
            m_Text = nullptr;
            m_Length = 0;
            return;
        }
        U* fresh = static_cast<U*>(FastAllocate((static_cast<std::size_t>(n) + 1) * sizeof(U)));
        uint32_t kept = 0;
        if (keep && m_Text != nullptr)
        {
            kept = m_Length < n ? m_Length : n;
            std::memcpy(fresh, m_Text, kept * sizeof(U));
        }
        for (uint32_t i = kept; i < n; ++i)
            fresh[i] = fill;
        fresh[n] = 0;
        Deallocate(m_Text, m_Length);
        m_Text = fresh;
        m_Length = n;
    }

    uint32_t m_Length = 0;
    U* m_Text = nullptr;
};

template <>
class tString<char> : public tStringBuffer<char>
{
public:
    static constexpr int kAll = 2147483647;

    tString() = default;

    // A null text reads as the empty text.
    tString(const char* text) { Assign(text); }

    // The "%d" text of the value.
    explicit tString(int value)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", value);
        Assign(buffer);
    }

    tString(const tString& other) : tStringBuffer<char>() { *this = other; }

    tString(tString&& other) noexcept = default;

    tString& operator=(const tString& other)
    {
        if (&other == this)
            return *this;
        if (other.m_Length != m_Length)
            ResizeInternal(other.m_Length, false);
        if (m_Length != 0)
            std::memcpy(m_Text, other.m_Text, m_Length);
        return *this;
    }

    tString& operator=(tString&& other) noexcept = default;

    // A null text counts as the empty text. A text inside this string's own buffer is copied
    // out first.
    tString& operator=(const char* text)
    {
        if (text != nullptr && m_Text != nullptr && text >= m_Text && text <= m_Text + m_Length)
        {
            const tString copy(text);
            return *this = copy;
        }
        Assign(text);
        return *this;
    }

    tString operator+(const tString& other) const
    {
        tString result(*this);
        result += other;
        return result;
    }

    tString operator+(const char* text) const { return *this + tString(text); }

    tString operator+(int value) const { return *this + tString(value); }

    // "%f": six digits after the point.
    tString operator+(float value) const
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
        return *this + tString(buffer);
    }

    // Appending an empty string allocates nothing; a string may be appended to itself (the
    // copy then reads the kept first half of the new buffer).
    void operator+=(const tString& other)
    {
        const uint32_t add = other.m_Length;
        if (add == 0)
            return;
        const uint32_t old = m_Length;
        ResizeInternal(old + add, true);
        std::memcpy(m_Text + old, other.m_Text, add);
    }

    void operator+=(const char* text) { *this += tString(text); }

    void operator+=(int value) { *this += tString(value); }

    // Case-blind equality. A null text equals only the empty string.
    bool operator==(const char* text) const
    {
        if (m_Length == 0)
            return text == nullptr || text[0] == 0;
        return text != nullptr && StringCompareNoCase(m_Text, text) == 0;
    }

    bool operator==(const tString& other) const
    {
        if (m_Length != other.m_Length)
            return false;
        return m_Length == 0 || StringCompareNoCase(m_Text, other.m_Text) == 0;
    }

    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(const tString& other) const { return !(*this == other); }

    // Only the sign carries meaning. The empty string sorts before every non-empty one.
    int Compare(const tString& other) const
    {
        if (m_Length != 0 && other.m_Length != 0)
            return StringCompareNoCase(m_Text, other.m_Text);
        if (m_Length != 0)
            return 1;
        if (other.m_Length != 0)
            return -1;
        return 0;
    }

    bool operator<(const tString& other) const { return Compare(other) < 0; }

    // Position of the first occurrence of pattern at or after start, or -1. Respects case.
    int Find(const char* pattern, int start = 0) const
    {
        if (m_Length == 0 || pattern == nullptr)
            return -1;
        if (start < 0)
            start = 0;
        if (static_cast<uint32_t>(start) > m_Length)
            return -1;
        const char* hit = std::strstr(m_Text + start, pattern);
        return hit == nullptr ? -1 : static_cast<int>(hit - m_Text);
    }

    int Find(const tString& pattern, int start = 0) const { return Find(pattern.GetText(), start); }

    // A negative start shortens the count by the same amount; counts reaching past the end
    // are cut at the end; a count still negative after that gives the empty string.
    tString Substring(int start, int count) const
    {
        tString result;
        uint32_t s;
        int64_t wanted = count;  // wide: a negative start must not overflow the count
        if (start < 0)
        {
            wanted += start;
            s = 0;
        }
        else
        {
            s = static_cast<uint32_t>(start) < m_Length ? static_cast<uint32_t>(start) : m_Length;
        }
        if (m_Length == 0 || s >= m_Length || wanted <= 0)
            return result;
        const uint32_t c = wanted > static_cast<int64_t>(m_Length - s) ? m_Length - s
                                                                       : static_cast<uint32_t>(wanted);
        result.ResizeInternal(c, false);
        std::memcpy(result.m_Text, m_Text + s, c);
        return result;
    }

    // Replaces occurrences of what by with, left to right, at most maxCount of them (0 or
    // less: all). The inserted text is never searched again.
    void Replace(const tString& what, const tString& with, int maxCount)
    {
        if (m_Length == 0 || what.m_Length == 0)
            return;
        const tString pattern(what);  // what may be this string itself
        const tString replacement(with);
        int pos = Find(pattern.GetText(), 0);
        if (pos < 0)
            return;
        for (int i = 0;; ++i)
        {
            const tString tail = Substring(pos + static_cast<int>(pattern.m_Length), kAll);
            tString rebuilt = Substring(0, pos);
            rebuilt += replacement;
            rebuilt += tail;
            *this = rebuilt;
            const int next = pos + static_cast<int>(replacement.m_Length);
            pos = Find(pattern.GetText(), next);
            // A count of 0 or less never stops the loop (and must not be decremented:
            // the smallest int has no predecessor).
            if ((maxCount > 0 && i == maxCount - 1) || pos < 0)
                break;
        }
    }

    // Gives the string the requested length; with keep, its former first min(old, new)
    // characters stay and the added ones are spaces. The terminator is always in place.
    void ResizeInternal(unsigned int n, bool keep) { ResizeBuffer(n, keep, ' '); }

    // Never null: the empty string reads as the shared empty text.
    const char* GetText() const { return m_Text != nullptr ? m_Text : EmptyString<char>(); }
    const char* c_str() const { return GetText(); }

    char operator[](int i) const { return GetText()[i]; }

private:
    void Assign(const char* text)
    {
        const uint32_t n = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
        ResizeInternal(n, false);
        if (n != 0)
            std::memcpy(m_Text, text, n);
    }
};

// The text (null reads as empty) followed by the string.
inline tString<char> operator+(const char* text, const tString<char>& s)
{
    return tString<char>(text) + s;
}

template <>
class tString<unsigned short> : public tStringBuffer<unsigned short>
{
public:
    using Unit = unsigned short;

    tString() = default;

    // Widens byte by byte: each byte, taken as unsigned, becomes one unit of the same value.
    // A null text reads as empty.
    tString(const char* text)
    {
        const uint32_t n = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
        ResizeInternal(n, false);
        for (uint32_t i = 0; i < n; ++i)
            m_Text[i] = static_cast<unsigned char>(text[i]);
    }

    tString(const Unit* text) { *this = text; }
    tString(const char16_t* text) { *this = reinterpret_cast<const Unit*>(text); }

    tString(const tString& other) : tStringBuffer<Unit>() { *this = other; }

    tString(tString&& other) noexcept = default;

    // A null text gives the empty string.
    tString& operator=(const Unit* text)
    {
        if (text != nullptr && m_Text != nullptr && text >= m_Text && text <= m_Text + m_Length)
        {
            const tString copy(text);
            return *this = copy;
        }
        const uint32_t n = UnitLength(text);
        ResizeInternal(n, true);
        if (n != 0)
            UnitCopy(m_Text, text);
        return *this;
    }

    tString& operator=(const char16_t* text) { return *this = reinterpret_cast<const Unit*>(text); }

    tString& operator=(const tString& other)
    {
        if (&other == this)
            return *this;
        ResizeInternal(other.m_Length, true);
        if (other.m_Length != 0)
            UnitCopy(m_Text, other.m_Text);
        return *this;
    }

    tString& operator=(tString&& other) noexcept = default;

    // Exact unit-by-unit equality.
    bool operator==(const tString& other) const
    {
        return m_Length == other.m_Length &&
               (m_Length == 0 || std::memcmp(m_Text, other.m_Text, m_Length * sizeof(Unit)) == 0);
    }
    bool operator!=(const tString& other) const { return !(*this == other); }

    // As for the narrow string; added units are zero.
    void ResizeInternal(unsigned int n, bool keep) { ResizeBuffer(n, keep, 0); }

    const Unit* GetText() const { return m_Text != nullptr ? m_Text : EmptyString<Unit>(); }
    const char16_t* GetUTF16() const { return reinterpret_cast<const char16_t*>(GetText()); }

private:
    // The class library's UTF-16 functions (a null text counts as empty).
    static uint32_t UnitLength(const Unit* text);
    static void UnitCopy(Unit* destination, const Unit* source);
};

using tWString = tString<unsigned short>;

} // namespace Orn
