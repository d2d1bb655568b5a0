#pragma once

// A segment cut back to one side of an axis-aligned plane (terrain ray collision).

#include "Math/cVector3.h"

#include <cmath>

namespace Orn
{

struct cClipSegment
{
    cVector3 m_Start;
    cVector3 m_End;

    // Cuts away the part where cmp(coordinate[axis], value) holds (std::greater<float>: the
    // part above value; std::less<float>: below). False when nothing is left. A point exactly
    // on the value is inside; the cut end lands exactly on it.
    template <class Compare>
    bool Clip(float value, int axis, Compare cmp)
    {
        const bool startOut = cmp(m_Start[axis], value);
        const bool endOut = cmp(m_End[axis], value);
        if (startOut && endOut)
            return false;
        if (!startOut && !endOut)
            return true;
        const float dk = m_End[axis] - m_Start[axis];
        if (std::fabs(dk) < 1e-8f)
            return true;
        if (endOut)
        {
            const float t = (m_End[axis] - value) / dk;
            m_End = m_End - (m_End - m_Start) * t;
            m_End[axis] = value;
        }
        else
        {
            const float t = (value - m_Start[axis]) / dk;
            m_Start = m_Start + (m_End - m_Start) * t;
            m_Start[axis] = value;
        }
        return true;
    }
};

} // namespace Orn
