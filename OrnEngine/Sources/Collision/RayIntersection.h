#pragma once

#include "Physics/DynMath.h"

namespace Dyn {

class Shape;

struct RayIntersectionInfo
{
    Vector point;
    Vector normal;
};

// Where the segment p0 -> p1 first enters a shape; info is untouched on a miss.
class RayIntersection
{
public:
    virtual bool TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                         const Vector& p1) const = 0;

protected:
    ~RayIntersection() = default;
};

class SphereRayIntersection : public RayIntersection
{
public:
    bool TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                 const Vector& p1) const override;
};

class BoxRayIntersection : public RayIntersection
{
public:
    bool TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                 const Vector& p1) const override;
};

// GJK ray cast in double precision. The iteration state lives on the caller's stack, so one
// instance serves any number of threads, and the loop is capped.
class ConvexRayIntersection : public RayIntersection
{
public:
    // Enough for any convergent cast; a NaN input ends here instead of looping.
    static constexpr int kMaxIterations = 64;

    bool TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                 const Vector& p1) const override;
};

extern const SphereRayIntersection gSphereRayIntersection;
extern const BoxRayIntersection gBoxRayIntersection;
extern const ConvexRayIntersection gConvexRayIntersection;

} // namespace Dyn
