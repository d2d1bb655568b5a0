#pragma once

// Arrays that grow to any index written: At(i) with an index past the end first extends the
// array to i + 1 elements, the new ones default-constructed (value-initialised).

#include "System/OrnArray.h"

namespace Orn
{

template <class T>
class tAutoBlock
{
public:
    // A negative index gives the first element (the array then holds at least one).
    T& At(int i)
    {
        if (i < 0)
            i = 0;
        if (i >= m_Items.Count())
            m_Items.Resize(i + 1);
        return m_Items[i];
    }
    T& operator[](int i) { return At(i); }

    // Reads never grow: an index outside the array gives a default value.
    T Get(int i) const { return i >= 0 && i < m_Items.Count() ? m_Items[i] : T(); }

    int Count() const { return m_Items.Count(); }
    void Clear() { m_Items.Clear(); }

private:
    tArray<T, tStepMethod<1, 2, 0>> m_Items;
};

template <class T>
class AutoBlock : public tAutoBlock<T>
{
};

} // namespace Orn
