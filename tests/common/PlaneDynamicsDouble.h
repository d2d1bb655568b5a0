#pragma once
// A plane double for the flight model: its matrices, its parent and its per-tick inputs, with
// the world matrices derived the way an entity derives them. Shared by the tests and the
// benchmarks.
#include "MPlaneDynamics.h"
#include "SEntity.h"
#include "Tv3DMath.h"

namespace PlaneDynamicsTest {

// The plane as the flight model sees it: matrices, parent and the per-tick inputs.
struct PlaneDouble : MPlaneDynamicsHost
{
    sInputs in;
    MPlaneFlightValues type;
    Orn::cMatrix4x4 matrix = Orn::cMatrix4x4::Identity();
    Orn::cMatrix4x4 lastTick = Orn::cMatrix4x4::Identity();
    SEntity* parent = nullptr;
    mutable Orn::cMatrix4x4 world;
    mutable Orn::cMatrix4x4 invWorld;

    sInputs& GetDynInputs() override { return in; }
    MPlaneFlightValues* GetFlightValues() override { return &type; }
    const Orn::cMatrix4x4& GetDynMatrix() const override { return matrix; }
    void SetDynMatrix(const Orn::cMatrix4x4& m) override { matrix = m; }
    const Orn::cMatrix4x4& GetLastTickMatrix() const override { return lastTick; }
    const Orn::cMatrix4x4& GetDynWorldMatrix() const override
    {
        world = parent != nullptr ? matrix * parent->ValidateWorld() : matrix;
        return world;
    }
    const Orn::cMatrix4x4& GetDynInvWorldMatrix() const override
    {
        CalcRotInverse(invWorld, GetDynWorldMatrix());
        return invWorld;
    }
    SEntity* GetDynParent() const override { return parent; }
};

// The sample fighter's flight values, derived the way the type's validation derives them.
inline MPlaneFlightValues SampleFighter()
{
    MPlaneFlightValues f;
    f.Accel = 14.0f;
    f.XDrag = 1.5f;
    f.YDrag = 2.0f;
    f.StallRotAccel = 1.2f;
    f.WaterRotAccel = 1.0f;
    f.StallSpd = 42.0f;
    f.MaxSpd = 150.0f;
    f.TravelSpeed = 90.0f;
    f.SwimHeight = 0.5f;
    f.MinWaterSpd = 6.0f;
    f.RollSpd = 2.5f;
    f.PitchSpd = 1.2f;
    f.YawSpd = 0.4f;
    f.YawRollRatio = 0.3f;
    f.SlideRatio = 0.5f;
    f.RollAccel = 6.0f;
    f.PitchAccel = 3.0f;
    f.YawAccel = 1.5f;
    f.TurnRollSpd = 0.6f;
    f.DragPitchRatio = 0.3f;
    f.NegativePitchRatio = 0.7f;
    f.AirBrakeDrag = 1.5f;
    f.WheelBrake = 4.0f;
    f.WheelHeight = 1.2f;
    f.GroundPitch = 0.2f;
    f.WaterPitch = 0.05f;
    f.GlideRate = 0.5f;
    f.TurnRollLeader = 1.0f;
    f.TurboStrength = 1.3f;
    f.DragCoef = f.Accel / (f.MaxSpd * f.MaxSpd);
    f.KeelDepth = 1.0f;
    return f;
}

} // namespace PlaneDynamicsTest
