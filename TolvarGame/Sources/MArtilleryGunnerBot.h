#pragma once
// The gunner of a gun that throws its shells on a ballistic arc (artillery, and the thrower of
// depth charges). It aims at a point of its target, leads it by the shell's flight time on the
// low arc, adds the gunlayer's own error (wandering between draws every 3 to 8 s) and the
// vehicle's fire-control offset (followed at 30 m/s), and fires single shells a short random
// delay after the gun points within 0.1 degree. A shot once armed waits while fire is disabled.

#include "MBot.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

class LoadInterface;
class M_Turning_Gun;
class SaveInterface;

class MArtilleryGunnerBot : public MBot
{
public:
    // The fire-control offset glides towards the director's value at this speed (m/s).
    static constexpr float kOffsetSpeed = 30.0f;
    // The gun points close enough to arm a shot (radians; 0.1 degree).
    static constexpr float kArmAngle = 0.0017453294f;

    MArtilleryGunnerBot();
    ~MArtilleryGunnerBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetBulletThrowSkillMul() const override;
    void SetTarget(SGameEntity* target) override;
    using MBot::SetTarget;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // Draws the next gunlayer error; the current one starts from the reached goal.
    void CalcError();

    // The launch angle of the low arc over level water at distance d for muzzle speed v0; the
    // steepest reach (pi/4) when the distance is beyond it. A speed of 0 reaches nowhere.
    static float LaunchAngle(float d, float v0);
    // Whether a horizontal distance is beyond the 45-degree reach of the speed.
    static bool OutOfReach(float dh, float v0);
    // One tick of the applied offset towards the director's value.
    static Orn::cVector3 StepOffset(const Orn::cVector3& applied, const Orn::cVector3& wanted, float dt);

    M_Turning_Gun* gun = nullptr;
    Orn::cVector2 Error{0.0f, 0.0f};
    Orn::cVector2 prevError{0.0f, 0.0f};
    Orn::cVector2 nextError{0.0f, 0.0f};
    float calcErrTick = 0.0f;
    float errorPeriod = 1.0f;
    bool delayedFire = false;
    float fireDelayTime = 0.0f;
    Orn::cVector3 ErrorOffset{0.0f, 0.0f, 0.0f};
    Orn::cVector3 smoothedErrorOffset{0.0f, 0.0f, 0.0f};
    Orn::cVector3 localAimPoint{0.0f, 0.0f, 0.0f};
    float aimPointRefreshTimer = -1.0f;
};
