#include "NumberUVHelper.h"

#include "GameHelpers.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

NumberUVHelper::NumberUVHelper(Orn::cGuiIcon* tens, Orn::cGuiIcon* units)
    : m_Icons{units, tens}
{
}

NumberUVHelper::NumberUVHelper(Orn::cGuiIcon* hundreds, Orn::cGuiIcon* tens, Orn::cGuiIcon* units)
    : m_Icons{units, tens, hundreds}
{
}

void NumberUVHelper::Show(float value)
{
    for (size_t d = 0; d < m_Icons.size(); ++d)
        SetNumberUV(std::fabs(value), static_cast<long>(d), m_Icons[d]);
}

void NumberUVHelper::UpdateNumberSmooth(float target, float dt)
{
    if (!std::isfinite(target) || !std::isfinite(dt))
        return;
    float rounded = std::floor(target);
    if (target - rounded > 0.5f)
        rounded += 1.0f;
    if (!m_Initialised)
    {
        m_Value = rounded;
        m_Speed = 0.0f;
        m_Initialised = true;
        Show(rounded);
        return;
    }
    const float k = std::clamp(4.0f * dt, 0.0f, 1.0f);
    m_Speed = 0.875f * (m_Speed + k * (rounded - m_Value - m_Speed));
    m_Value += k * m_Speed;
    Show(m_Value);
}
