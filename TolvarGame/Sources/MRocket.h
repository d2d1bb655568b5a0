#pragma once
// A rocket: a bomb with a motor. After release it falls for its type's ignition delay, then
// its motor pushes it along its nose up to the top speed while the fall speed is given back at
// g, so it ends GetRocketFall metres below straight flight. Given a target it steers its nose
// at the target's predicted point (never within 50 m); an anti-air rocket (or any while
// sAirGroundEqual) bursts where it passes a known enemy plane within its blast range.
//
// A rocket keeps its launcher's velocity and nose at release, starts its travel effect at
// ignition and is never synchronised after its creation. Only the server bursts it.

#include "MBomb.h"

class MRocketClass;

class MRocket : public MBomb
{
public:
    // Guidance: a vehicle, a point in its frame, and the nose's largest change per second.
    class RocketTargetInfo
    {
    public:
        // A null target or one that is no vehicle clears the guidance.
        void Set(MNetEntity* target, const Orn::cVector3& aimPoint, float turnRate);

        MEntityPtr<MNetEntity> m_Target;
        Orn::cVector3 m_AimPoint{0.0f, 0.0f, 0.0f};
        float m_TurnRate = 0.0f;
    };

    // Targets nearer than this ahead, metres, are not steered at.
    static constexpr float kMinSteerDistance = 50.0f;

    explicit MRocket(unsigned short id);
    ~MRocket() override;

    const char* GetDesc() override { return "Rocket"; }
    void InitTracers() override;
    void SetStartingVelocity(SEntity& carrier, Orn::cMatrix4x4& m) override;
    void OverWaterCalcMovement(float dt) override;

    // Seconds to cover a distance straight ahead from the current speed (the parent's while it
    // hangs on a bay) under the motor's law; FLT_MAX when the rocket can never get there.
    float GetFlyTime(float distance) const;
    const MRocketClass* RocketClass() const;
    bool IsIgnited() const { return m_Ignited; }
    float GetFallTime() const { return m_FallTime; }

    RocketTargetInfo m_TargetInfo;

private:
    void Guide();
    // The proximity burst; true when the rocket burst in this step.
    bool ProximityBurst(float dt);

    float m_FallTime = 0.0f;
    bool m_Ignited = false;
};
