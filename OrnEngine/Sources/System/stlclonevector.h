#pragma once

// The engine's general growable vector: pointer array, count, capacity; room for 32 at
// construction; when an element is appended to a full vector the capacity becomes
// 2 × (count + 1) and the elements are copied across. Copying a vector clones its elements,
// so vectors of vectors copy deeply. Elements must be default-constructible and assignable.
// A vector made with NoStorage starts without storage (capacity 0) and grows 0 → 2 → 6 → 14:
// for lists held by many small objects that are mostly empty.

#include <cstdint>

namespace Orn
{

struct NoStorage
{
};

template <class T>
struct stlclonevector
{
    static constexpr uint32_t kInitialCapacity = 32;

    stlclonevector()
        : m_Data(new T[kInitialCapacity])
        , m_Count(0)
        , m_Capacity(kInitialCapacity)
    {
    }

    explicit stlclonevector(NoStorage)
        : m_Data(nullptr)
        , m_Count(0)
        , m_Capacity(0)
    {
    }

    stlclonevector(const stlclonevector& other)
        : m_Data(new T[other.m_Capacity])
        , m_Count(other.m_Count)
        , m_Capacity(other.m_Capacity)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            m_Data[i] = other.m_Data[i];
    }

    stlclonevector& operator=(const stlclonevector& other)
    {
        if (&other == this)
            return *this;
        stlclonevector copy(other);
        Swap(copy);
        return *this;
    }

    ~stlclonevector() { delete[] m_Data; }

    void PushBack(const T& value)
    {
        if (m_Count == m_Capacity)
        {
            const T copy(value);  // the value may live in this vector
            Grow();
            m_Data[m_Count++] = copy;
            return;
        }
        m_Data[m_Count++] = value;
    }

    void Clear() { m_Count = 0; }
    // Removes every element equal to value, keeping the order of the rest; the capacity stays.
    void RemoveAll(const T& value)
    {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m_Count; ++i)
            if (!(m_Data[i] == value))
                m_Data[kept++] = m_Data[i];
        m_Count = kept;
    }
    uint32_t Count() const { return m_Count; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Count; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Count; }

    void Swap(stlclonevector& other)
    {
        T* data = m_Data;
        m_Data = other.m_Data;
        other.m_Data = data;
        const uint32_t count = m_Count;
        m_Count = other.m_Count;
        other.m_Count = count;
        const uint32_t capacity = m_Capacity;
        m_Capacity = other.m_Capacity;
        other.m_Capacity = capacity;
    }

    T* m_Data;
    uint32_t m_Count;
    uint32_t m_Capacity;

private:
    void Grow()
    {
        const uint32_t capacity = 2 * (m_Count + 1);
        T* fresh = new T[capacity];
        for (uint32_t i = 0; i < m_Count; ++i)
            fresh[i] = m_Data[i];
        delete[] m_Data;
        m_Data = fresh;
        m_Capacity = capacity;
    }
};

} // namespace Orn
