#include "3D/cCamera.h"

#include "Math/cAABox.h"
#include "Math/cFrustum.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVisibilityPlanes.h"

namespace Orn
{

ORN_TYPE_INFO_DEFINE(cCamera)

cCamera::cCamera(const tString<char>& name)
    : c3dNode(name)
{
}

unsigned long cCamera::IsVisible(const cAABox& box)
{
    const cMatrix4x4 viewProjection = GetInvWorldMatrix() * PerspectiveFov(m_Fov, m_Aspect, m_NearZ, m_FarZ);
    cVisibilityPlanes planes;
    planes.SetFrustum(cFrustum(viewProjection), 7);
    return planes.IsInside(box);
}

} // namespace Orn
