#pragma once
// A route for the cinematic camera placed in a scene: a game entity whose path part carries the
// camera's per-point settings. It joins the scene's list of camera paths; it has no network id.

#include "PathBaseCamera.h"
#include "SGameEntity.h"

class MCameraPath : public SGameEntity, public PathBaseCamera
{
public:
    MCameraPath();
    ~MCameraPath() override = default;

    bool IsA(EntityTypes type) const override;
    const char* GetDesc() override { return "CameraPath"; }
    void Init() override;
    void Save(SaveInterface& s) override;
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
};
