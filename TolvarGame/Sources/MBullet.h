#pragma once
// A gun projectile: a short-lived entity made by its type's Generate when a gun fires. It
// flies on the fixed tick (over the water under gravity unless the type says NoGravity; under
// the water straight on, slowing down), hands each tick's path to the shot system, and dies
// on an impact or when its flight time runs out. Drawn between ticks by extrapolation, with
// a tracer led a little ahead of it and its type's model.

#include "MBulletBase.h"
#include "SEntity.h"
#include "TvExtrapolated.h"

class LoadInterface;
class MGameObjectTemplate;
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
    // Places a new projectile at the muzzle flying with v: pointed along it, both ends of the
    // first line test at pos, in the water mode of its height.
    void Launch(const Orn::cVector3& pos, const Orn::cVector3& v);
    // The "_bullet" record of a restored projectile.
    void LoadBulletRecord(LoadInterface& l);
    // Where the tracer is drawn: ahead by the lead, turned along the velocity.
    Orn::cMatrix4x4 TracerMatrix() const;
    float TimeScale() const;
    bool NoGravity() const;

    // The model of a projectile type, made at a matrix, moved and deleted; unset, no model.
    static inline Orn::cSceneObject* (*s_CreateModel)(MGameObjectTemplate* t, const Orn::cMatrix4x4& at) = nullptr;
    static inline void (*s_PlaceModel)(Orn::cSceneObject* model, const Orn::cMatrix4x4& at) = nullptr;
    static inline void (*s_DeleteModel)(Orn::cSceneObject* model) = nullptr;
    // The saved record of an entity restored from a saved game; unset, none.
    static inline LoadInterface* (*s_SaveReader)(SEntity& entity) = nullptr;
    // 0 single play, 1 server, 2 client; unset, single play.
    static inline int (*s_NetworkMode)() = nullptr;

    bool tracersWanted = false;
    float tracerLead = 0.0f;
    Orn::cSceneObject* modelInstance = nullptr;

private:
    void PlaceAt(const Orn::cVector3& p);
    void MoveTrails();
    void DropModel();
};
