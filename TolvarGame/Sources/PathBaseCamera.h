#pragma once
// The path part of a camera path: each point also carries how the cinematic camera turns and
// paces there. Those settings come from the scene only; a save keeps just the positions.

#include "PathBaseEntity.h"

#include <cstdint>

class PathBaseCamera : public PathBaseEntity
{
public:
    struct CameraPoint : EntityPoint
    {
        int32_t type = 0;
        SEntity* rotRefEntity = nullptr;
        Orn::cVector3 rotRefPos{0.0f, 0.0f, 0.0f};
        float rotRefRot[2] = {0.0f, 0.0f};
        float sustainBefore = 0.3f;
        float sustainAfter = 0.3f;
        float speed = 0.0f;
    };

    explicit PathBaseCamera(SEntity* owner)
        : PathBaseEntity(owner)
    {
    }

    std::unique_ptr<Point> _CreatePoint() const override;
    // The points, then each point's camera settings from the same scene entries. A point that
    // lacks a setting is a scene error: logged, the point kept with its defaults.
    void _Init(InitEnv* env) override;

    const CameraPoint* GetCameraPoint(int i) const { return static_cast<const CameraPoint*>(_Point(i)); }
};
