#include "Math/cFrustum.h"

#include "Math/cMatrix4x4.h"

#include <cmath>

namespace Orn
{

namespace
{
cPlane Column(const cMatrix4x4& m, int j)
{
    return {m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]};
}

cPlane Combine(const cPlane& p, float s, const cPlane& q)
{
    return {p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
}

cPlane Finish(cPlane p)
{
    p.d = -p.d;
    const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    const float k = len > 0.0f ? 1.0f / len : 0.0f;
    return {p.a * k, p.b * k, p.c * k, p.d * k};
}
} // namespace

cFrustum::cFrustum(const cMatrix4x4& m)
{
    const cPlane c0 = Column(m, 0);
    const cPlane c1 = Column(m, 1);
    const cPlane c2 = Column(m, 2);
    const cPlane c3 = Column(m, 3);
    m_Planes[kLeft] = Finish(Combine(c3, 1.0f, c0));
    m_Planes[kRight] = Finish(Combine(c3, -1.0f, c0));
    m_Planes[kTop] = Finish(Combine(c3, -1.0f, c1));
    m_Planes[kBottom] = Finish(Combine(c3, 1.0f, c1));
    m_Planes[kNear] = Finish(Combine(c2, 1.0f, c2));
    m_Planes[kFar] = Finish(Combine(c3, -1.0f, c2));
}

} // namespace Orn
