#include "MovCamInterpolator.h"

#include <cmath>
#include <strings.h>

MovCamInterpolator::MovCamInterpolator(int type, float from, float to, float delay, float duration)
    : m_Type(type)
    , m_From(from)
    , m_To(to)
    , m_Delay(delay)
    , m_Duration(duration)
{
}

int MovCamInterpolator::TypeOf(const char* name)
{
    static const char* const kNames[] = {"turnHInput", "turnVInput", "walkHInput", "walkVInput",
                                         "zoomInput",  "moveSpeed",  "rotSpeed",   "zoom"};
    for (int i = 0; name != nullptr && i < 8; ++i)
        if (strcasecmp(name, kNames[i]) == 0)
            return i + 1;
    return TARGET_NONE;
}

bool MovCamInterpolator::Step(float seconds, float& value)
{
    if (std::isfinite(seconds) && seconds > 0.0f)
        m_Elapsed += seconds;
    if (m_Elapsed < m_Delay)
        return false;
    const float t = m_Duration > 0.0f ? (m_Elapsed - m_Delay) / m_Duration : 1.0f;
    value = t >= 1.0f ? m_To : m_From + (m_To - m_From) * t;
    return true;
}
