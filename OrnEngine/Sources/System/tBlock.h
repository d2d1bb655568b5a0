#pragma once

// Fixed arrays: tBlock<T, N> holds exactly N elements; tMaximizedArray<T, N> holds up to N
// with a count and never grows (an append to a full array is refused).

namespace Orn
{

template <class T, int N>
class tBlock
{
public:
    static constexpr int kSize = N;

    // Indexes outside 0..N − 1 are clamped to the nearest element.
    T& operator[](int i) { return m_Items[Clamp(i)]; }
    const T& operator[](int i) const { return m_Items[Clamp(i)]; }
    int Count() const { return N; }

private:
    static int Clamp(int i) { return i < 0 ? 0 : (i >= N ? N - 1 : i); }

    T m_Items[N] = {};
};

template <class T, int N>
class tMaximizedArray
{
public:
    static constexpr int kCapacity = N;

    // False (nothing written) when all N places are taken.
    bool PushBack(const T& value)
    {
        if (m_Count >= N)
            return false;
        m_Items[m_Count++] = value;
        return true;
    }
    void Clear() { m_Count = 0; }
    int Count() const { return m_Count; }
    T& operator[](int i) { return m_Items[i]; }
    const T& operator[](int i) const { return m_Items[i]; }
    T* begin() { return m_Items; }
    T* end() { return m_Items + m_Count; }

private:
    T m_Items[N] = {};
    int m_Count = 0;
};

} // namespace Orn
