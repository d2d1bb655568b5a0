#pragma once
// A route placed in a scene: a game entity carrying a path part whose owner is the entity
// itself. Units follow it through a path view (MPathInterface::Create). It answers for the
// "GAMEPATH" type and joins the scene's list of game paths; it does nothing per frame.

#include "PathBaseEntity.h"
#include "SGameEntity.h"

class MGamePath : public SGameEntity, public PathBaseEntity
{
public:
    // A networked id, so that orders can name the path on every machine.
    explicit MGamePath(uint16_t requestedId = 0);
    ~MGamePath() override = default;

    bool IsA(EntityTypes type) const override;
    const char* GetDesc() override { return "GamePath"; }
    uint16_t GetEntId() const override { return mId; }
    // The entity's own Init, then "Party" from the scene and the points.
    void Init() override;
    void Save(SaveInterface& s) override;
    void Move(float) override {}
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
};
