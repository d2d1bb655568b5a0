#pragma once
// A path an entity carries with it (a ship's route, a background actor's track): a plain entity
// with a path part. Its save record is the entity's alone; the owner rebuilds the points.

#include "PathBaseEntity.h"
#include "SEntity.h"

class MEntityPath : public SEntity, public PathBaseEntity
{
public:
    MEntityPath();
    ~MEntityPath() override = default;

    bool IsA(EntityTypes type) const override;
    const char* GetDesc() override { return "EntityPath"; }
    void Init() override;
    // The entity record only: both bases' Save slots end here.
    void Save(SaveInterface& s) override;
};
