#include "3D/cCamera.h"

#include "Math/cAABox.h"
#include "Math/cFrustum.h"
#include "Math/cVisibilityPlanes.h"

namespace Orn
{

ORN_TYPE_INFO_DEFINE(cCamera)

cCamera::cCamera(const tString<char>& name)
    : c3dNode(name)
{
}

cMatrix4x4 cCamera::GetViewProjection()
{
    return GetInvWorldMatrix() * PerspectiveFov(m_Fov, m_Aspect, m_NearZ, m_FarZ);
}

unsigned long cCamera::IsVisible(const cAABox& box)
{
    cVisibilityPlanes planes;
    planes.SetFrustum(cFrustum(GetViewProjection()), 7);
    return planes.IsInside(box);
}

} // namespace Orn
