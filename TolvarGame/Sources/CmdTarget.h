#pragma once
// The target of an order: an entity (kept with its net id, so a reference that arrives before
// its entity can be resolved later), a position, and a last word the order may use.

#include "Math/cVector3.h"

#include <cstdint>

class SGameEntity;

class CmdTarget
{
public:
    bool HasEntity() const { return mEntity != nullptr || mId != 0; }
    bool HasPosition() const { return mPos.x != 0.0f || mPos.y != 0.0f || mPos.z != 0.0f; }
    bool IsEmpty() const { return !HasEntity() && !HasPosition() && mLast == 0; }

    SGameEntity* mEntity = nullptr;
    uint16_t mId = 0;
    Orn::cVector3 mPos;
    int32_t mLast = 0;
};
