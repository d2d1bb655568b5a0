#pragma once
// The engine camera: a scene node whose world matrix places the eye (rows: right, up, forward,
// position), with the projection's near and far planes, vertical field of view and aspect
// ratio, the viewport it draws into and its velocity for sound. The frustum test answers the
// codes of the visibility planes: 0xAAA for a box entirely outside, 0x555 for one inside.

#include "3D/c3dNode.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector2i.h"
#include "Math/cVector3.h"

#include <cstdint>

namespace Orn
{

struct cAABox;

class cViewport
{
public:
    void SetSize(const cVector2i& size) { m_Size = size; }
    const cVector2i& GetSize() const { return m_Size; }

private:
    cVector2i m_Size{};
};

class cCamera : public c3dNode
{
    ORN_TYPE_INFO(cCamera, c3dNode)

public:
    // 40 degrees, as the options' default field of view.
    static constexpr float kDefaultFov = 0.6981317f;

    explicit cCamera(const tString<char>& name = tString<char>());

    void SetNearZ(float z) { m_NearZ = z; }
    float GetNearZ() const { return m_NearZ; }
    void SetFarZ(float z) { m_FarZ = z; }
    float GetFarZ() const { return m_FarZ; }
    void SetFov(float fov) { m_Fov = fov; }
    float GetFov() const { return m_Fov; }
    void SetAspectRatio(float aspect) { m_Aspect = aspect; }
    float GetAspectRatio() const { return m_Aspect; }
    void SetClearFlags(unsigned long flags) { m_ClearFlags = flags; }
    unsigned long GetClearFlags() const { return m_ClearFlags; }
    cViewport& GetViewport() { return m_Viewport; }
    void SetVelocity(const cVector3& velocity) { m_Velocity = velocity; }
    const cVector3& GetVelocity() const { return m_Velocity; }

    // World to clip space for the present placement and projection (row vectors).
    cMatrix4x4 GetViewProjection();
    // The box against the view frustum of the present placement and projection.
    unsigned long IsVisible(const cAABox& box);

private:
    float m_NearZ = 1.0f;
    float m_FarZ = 20000.0f;
    float m_Fov = kDefaultFov;
    float m_Aspect = 4.0f / 3.0f;
    unsigned long m_ClearFlags = 0;
    cViewport m_Viewport;
    cVector3 m_Velocity;
};

} // namespace Orn
