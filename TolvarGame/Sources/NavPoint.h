#pragma once
// A bare game entity marking a place in a scene: a name, a position and an orientation, no
// model and no behaviour. Missions use navigation points as destinations and as the point an
// order or a fire target aims at. It is not networked, so it never offers or takes orders.

#include "SGameEntity.h"

class NavPoint : public SGameEntity
{
public:
    explicit NavPoint(uint16_t requestedId = 0);
    ~NavPoint() override;

    const char* GetDesc() override;
    bool IsA(EntityTypes type) const override;
    // Race 0 whatever the parent's race.
    void Init() override;
    // Also listed among the scene's navigation points.
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
};
