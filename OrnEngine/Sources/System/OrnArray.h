#pragma once

// The engine's growable array and the in-place descending sort of particle index records.
//
// Storage is one raw block from the global array operator new; elements are constructed in
// place and relocated by copy construction (never bitwise), so element types with owning
// copy semantics (engine strings, reference-counted pointers, nested arrays) stay correct.

#include <cstddef>
#include <cstdint>
#include <new>

namespace Orn
{

// Growth policy: when an append finds the array full, the new capacity is
// max(count * Factor + Step, Minimum); no allocation is ever smaller than Minimum.
template <int Minimum, int Factor, int Step>
struct tStepMethod
{
    static constexpr int kMinimum = Minimum;
    static constexpr int kFactor = Factor;
    static constexpr int kStep = Step;

    static int Grow(int count)
    {
        const int grown = count * Factor + Step;
        return grown > Minimum ? grown : Minimum;
    }
};

template <class T, class Policy = tStepMethod<1, 2, 0>>
class tArray
{
public:
    tArray() = default;

    tArray(const tArray& other)
    {
        Reserve(other.m_Count);
        for (int i = 0; i < other.m_Count; ++i)
            PushBack(other.m_Data[i]);
    }

    // Self-assignment is tolerated (it changes nothing).
    tArray& operator=(const tArray& other)
    {
        if (&other == this)
            return *this;
        Clear();
        Reserve(other.m_Count);
        for (int i = 0; i < other.m_Count; ++i)
            PushBack(other.m_Data[i]);
        return *this;
    }

    ~tArray()
    {
        Resize(0);
        FreeBlock(m_Data);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    // Makes room for at least n elements (never fewer than the policy minimum); never shrinks.
    void Reserve(int n)
    {
        if (n < Policy::kMinimum)
            n = Policy::kMinimum;
        if (m_Capacity >= n)
            return;
        T* block = AllocBlock(n);
        for (int i = 0; i < m_Count; ++i)
            ::new (static_cast<void*>(block + i)) T(m_Data[i]);
        for (int i = 0; i < m_Count; ++i)
            m_Data[i].~T();
        FreeBlock(m_Data);
        m_Data = block;
        m_Capacity = n;
    }

    // Sets the count, value-initialising new elements and destroying surplus ones from the
    // last backwards. A negative count is treated as 0.
    void Resize(int n)
    {
        if (n < 0)
            n = 0;
        if (m_Capacity < n)
            Reserve(n);
        while (m_Count < n)
        {
            ::new (static_cast<void*>(m_Data + m_Count)) T();
            ++m_Count;
        }
        while (m_Count > n)
        {
            --m_Count;
            m_Data[m_Count].~T();
        }
    }

    // Appends a copy of the value. A value that lives inside this array is copied out first,
    // because growing releases the old storage before the new element is constructed.
    void PushBack(const T& value)
    {
        if (m_Count == m_Capacity)
        {
            if (Contains(&value))
            {
                const T copy(value);
                Reserve(Policy::Grow(m_Count));
                ::new (static_cast<void*>(m_Data + m_Count)) T(copy);
                ++m_Count;
                return;
            }
            Reserve(Policy::Grow(m_Count));
        }
        ::new (static_cast<void*>(m_Data + m_Count)) T(value);
        ++m_Count;
    }

    // Destroys all elements from the last to the first; storage and capacity stay.
    void Clear()
    {
        while (m_Count > 0)
        {
            --m_Count;
            m_Data[m_Count].~T();
        }
    }

    int Count() const { return m_Count; }
    int GetCount() const { return m_Count; }
    int Capacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Count == 0; }

    T* GetData() { return m_Data; }
    const T* GetData() const { return m_Data; }

    // No bounds test, as every indexed access of the engine.
    T& operator[](int i) { return m_Data[i]; }
    const T& operator[](int i) const { return m_Data[i]; }

    T& Back() { return m_Data[m_Count - 1]; }
    const T& Back() const { return m_Data[m_Count - 1]; }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Count; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Count; }

private:
    bool Contains(const T* p) const
    {
        if (m_Data == nullptr)
            return false;
        const auto addr = reinterpret_cast<std::uintptr_t>(p);
        return addr >= reinterpret_cast<std::uintptr_t>(m_Data) &&
               addr < reinterpret_cast<std::uintptr_t>(m_Data + m_Capacity);
    }

    static T* AllocBlock(int n)
    {
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new[](bytes, std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new[](bytes));
    }

    static void FreeBlock(T* block)
    {
        if (block == nullptr)
            return;
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete[](static_cast<void*>(block), std::align_val_t(alignof(T)));
        else
            ::operator delete[](static_cast<void*>(block));
    }

    T* m_Data = nullptr;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
};

// One particle of a buffer with its depth along the view direction.
struct TvParticleIndex
{
    uint16_t index;
    float key;
};

// Sorts records lo..hi (inclusive) so that their keys do not increase. Middle record as pivot;
// recursion only into the left part, the right part continues in the same call. Keys must not
// be NaN. Equal keys end in no defined order.
template <class Record>
void QuickSortForward(int lo, int hi, Record* records)
{
    for (;;)
    {
        const int mid = (lo + hi) >> 1;
        const float pivot = records[mid].key;
        int i = lo;
        int j = hi;
        while (i <= j)
        {
            while (records[i].key > pivot)
                ++i;
            while (records[j].key < pivot)
                --j;
            if (i <= j)
            {
                const Record t = records[i];
                records[i] = records[j];
                records[j] = t;
                ++i;
                --j;
            }
        }
        if (lo < j)
            QuickSortForward(lo, j, records);
        if (i < hi)
        {
            lo = i;
            continue;
        }
        return;
    }
}

} // namespace Orn
