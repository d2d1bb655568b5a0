#pragma once

#include "Collision/ContactInformation.h"

namespace Dyn {

class Shape;

struct ShapeIntersectInfo
{
    static constexpr int kMaxContacts = 8;
    int numContacts = 0;
    Contact contacts[kMaxContacts];
};

// A narrow-phase test for one pair of shape kinds. Instances keep no per-test state, so worker
// threads share them.
class ShapeIntersect
{
public:
    ShapeIntersect() = default;
    virtual bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                               const Matrix& bodyB) const = 0;

protected:
    ~ShapeIntersect() = default;
};

} // namespace Dyn
