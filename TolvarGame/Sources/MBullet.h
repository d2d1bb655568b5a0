#pragma once
// A gun projectile: a short-lived entity made by its type's Generate when a gun fires. It
// flies on the fixed tick (over the water under gravity unless the type says NoGravity; under
// the water straight on, slowing down), hands each tick's path to the shot system, and dies
// on an impact or when its flight time runs out. Drawn between ticks by extrapolation, with
// a tracer led a little ahead of it and its type's model.

#include "MBulletBase.h"
#include "SEntity.h"
#include "TvExtrapolated.h"

namespace Orn
{
class cSceneObject;
}

class MBullet : public SEntity, public MBulletBase, public TvExtrapolated
{
public:
    // Gravity of projectiles, m/s^2 (the physics scene uses its own).
    static constexpr float kGravity = 9.81f;
    // Speed kept per tick under water.
    static constexpr float kUnderWaterDrag = 0.95f;
    // A projectile under water whose type gives no finite flight time dies after this many
    // seconds all the same.
    static constexpr float kUnderWaterLifeCap = 10.0f;
    // How far ahead of the projectile the tracer is drawn, seconds: a draw in [0, kMaxLead).
    static constexpr float kMaxTracerLead = 0.1f;

    MBullet();
    ~MBullet() override;

    // Introduced here; each takes scaled seconds.
    virtual void MoveOverWaterExtrapolate(float t);
    virtual void MoveUnderWaterExtrapolate(float t);
    virtual void MoveCalcOverWaterMovement(float dt);
    virtual void MoveCalcUnderWaterMovement(float dt);

    // SEntity.
    Orn::cVector3 GetVelocity() const override;
    float GetVelocityMagnitude() const override;
    float GetHitDamage() override;
    float GetHitDamageMul() override;
    bool IsA(EntityTypes type) const override;
    TvExtrapolated* GetExtrapolated() override;
    void OnRealKill() override;
    void Init() override;
    void Save(SaveInterface& s) override;
    void Move(float seconds) override;
    MBulletBase* GetBulletBase() override;

    // MBulletBase.
    bool IsFlying() const override { return true; }

    // TvExtrapolated.
    void MoveExtrapolate(float t) override;
    void MoveCalcMovement(float dt) override;
    void ActualizePrePhase() override;

    // The position of the projectile's own frame (its world translation).
    Orn::cVector3 Position() const;
    void SetPosition(const Orn::cVector3& position);

    bool tracersWanted = false;
    float tracerLead = 0.0f;
    Orn::cSceneObject* modelInstance = nullptr;
    // The entity's world matrix follows the flight; the model and trails are placed from it.
    // Where the last tick left the projectile (the start of the next extrapolation).
    Orn::cVector3 tickVelocity{0.0f, 0.0f, 0.0f};
};
