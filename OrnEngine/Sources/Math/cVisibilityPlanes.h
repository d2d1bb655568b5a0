#pragma once

// Up to 16 planes with a type word each, against which spheres and boxes are tested. Result
// bits: bit 2i = entirely inside plane i, bit 2i + 1 = outside it; an object outside any
// plane gives 0xAAA at once, a box that survives every plane gives 0x555.

#include "Math/cAABox.h"
#include "Math/cPlane.h"
#include "Math/cSphere.h"

#include <cstdint>

namespace Orn
{

class cFrustum;

class cVisibilityPlanes
{
public:
    static constexpr uint32_t kMaxPlanes = 16;
    static constexpr unsigned long kOutside = 0xAAA;
    static constexpr unsigned long kInside = 0x555;

    // The unit clip box (x, y in [−1, 1], z in [0, 1]): six identity-frustum planes, type 7.
    cVisibilityPlanes();

    // Counts above 16 are cut to 16.
    void Resize(unsigned int count);
    unsigned int GetPlaneCount() const { return m_PlaneCount; }
    const cPlane& GetPlane(unsigned int i) const { return m_Entries[i].m_Plane; }
    unsigned long GetPlaneType(unsigned int i) const { return m_Entries[i].m_Type; }

    // Entries 0..5 take the frustum's planes; the count is not changed.
    void SetFrustum(const cFrustum& frustum, unsigned long type);
    // Appends a plane; false (nothing written) when all 16 entries are in use.
    bool AddPlane(const cPlane& plane, unsigned long type);

    unsigned long IsInside(const cSphere& sphere, unsigned long bits) const;
    unsigned long IsInside(const cAABox& box) const;

private:
    struct sEntry
    {
        cPlane m_Plane;
        uint32_t m_Type;
    };
    sEntry m_Entries[kMaxPlanes];
    uint32_t m_PlaneCount;
};

} // namespace Orn
