#pragma once

// The six bounding planes of a view-projection matrix, normals pointing inwards: a point is
// inside a plane when its signed distance is 0 or more.

#include "Math/cPlane.h"

namespace Orn
{

struct cMatrix4x4;

class cFrustum
{
public:
    enum ePlane
    {
        kLeft,
        kRight,
        kTop,
        kBottom,
        kNear,
        kFar,
        kPlaneCount
    };

    // With Cj column j of the matrix: left C3+C0, right C3−C0, top C3−C1, bottom C3+C1,
    // near C2+C2, far C3−C2; d negated; each plane normalised (a degenerate plane: zeros).
    explicit cFrustum(const cMatrix4x4& m);

    cPlane m_Planes[kPlaneCount];
};

} // namespace Orn
