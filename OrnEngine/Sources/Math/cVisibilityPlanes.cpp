#include "Math/cVisibilityPlanes.h"

#include "Math/cFrustum.h"
#include "Math/cMatrix4x4.h"

#include <cmath>

namespace Orn
{

cVisibilityPlanes::cVisibilityPlanes()
{
    for (sEntry& e : m_Entries)
    {
        e.m_Plane = cPlane(0.0f, 1.0f, 0.0f, 0.0f);
        e.m_Type = 1;
    }
    m_PlaneCount = 6;
    SetFrustum(cFrustum(cMatrix4x4::Identity()), 7);
}

void cVisibilityPlanes::Resize(unsigned int count)
{
    m_PlaneCount = count < kMaxPlanes ? count : kMaxPlanes;
}

void cVisibilityPlanes::SetFrustum(const cFrustum& frustum, unsigned long type)
{
    for (int i = 0; i < cFrustum::kPlaneCount; ++i)
    {
        m_Entries[i].m_Plane = frustum.m_Planes[i];
        m_Entries[i].m_Type = static_cast<uint32_t>(type);
    }
}

bool cVisibilityPlanes::AddPlane(const cPlane& plane, unsigned long type)
{
    if (m_PlaneCount >= kMaxPlanes)
        return false;
    m_Entries[m_PlaneCount].m_Plane = plane;
    m_Entries[m_PlaneCount].m_Type = static_cast<uint32_t>(type);
    ++m_PlaneCount;
    return true;
}

unsigned long cVisibilityPlanes::IsInside(const cSphere& sphere, unsigned long bits) const
{
    for (uint32_t i = 0; i < m_PlaneCount; ++i)
    {
        const cPlane& p = m_Entries[i].m_Plane;
        const float s = p.a * sphere.x + p.b * sphere.y + p.c * sphere.z - p.d;
        if (s < -sphere.radius || std::isnan(s))
            return kOutside;
        if (s > sphere.radius)
            bits |= 1ul << (2 * i);
    }
    return bits;
}

unsigned long cVisibilityPlanes::IsInside(const cAABox& box) const
{
    const cVector3 centre = (box.min + box.max) * 0.5f;
    const cVector3 half = (box.max - box.min) * 0.5f;
    for (uint32_t i = 0; i < m_PlaneCount; ++i)
    {
        const cPlane& p = m_Entries[i].m_Plane;
        const float s = centre.x * p.a + centre.y * p.b + centre.z * p.c - p.d;
        const float e = std::fabs(p.a) * half.x + std::fabs(p.b) * half.y + std::fabs(p.c) * half.z;
        if (s < -e || std::isnan(s))
            return kOutside;
    }
    return kInside;
}

} // namespace Orn
