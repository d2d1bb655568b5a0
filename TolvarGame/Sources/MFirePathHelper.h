#pragma once
// Whether the line of fire from a gun to its target is blocked: by the world, or by a unit of
// the shooter's own party in between.

#include "EntityHit.h"

#include "Math/cVector3.h"

class SEntity;

class MFirePathHelper
{
public:
    virtual ~MFirePathHelper() = default;
    // True when blocked.
    virtual bool CheckFire(const Orn::cVector3& from, SEntity* shooter, SEntity* target, float speed) = 0;

    cEntityHit hit;
};

class MFirePathHelper_Linear : public MFirePathHelper
{
public:
    // The target point is raised by this, and never lies below it.
    static constexpr float kRaise = 5.0f;

    bool CheckFire(const Orn::cVector3& from, SEntity* shooter, SEntity* target, float speed) override;
};
