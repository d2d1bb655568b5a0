#pragma once
// A released weapon, and the base of every ordnance kind. Made by its type's Generate (hanging
// in a bay, or free), released by Fly, then moved by the fixed tick: over water it falls under
// gravity with its velocity deviation and its nose follows the path; every tick the last two
// ticks of path go to the shot system, which finds hits and the water. It ends by a hit, by
// reaching the water when its type explodes there, or when its "FlyTime" runs out.
//
// Authority: only the server (or a single-player game) ends a bomb. A client flies its copy
// from the creation message and learns the impact from the kill message (186); its line test
// only switches the water mode. The tick's order is velocity first, then position: the next
// tick's extrapolation moves the bomb by the velocity the movement step left.
//
// A bomb created from a message of a later tick owes that time: while the debt is negative
// each movement step only pays dt back and nothing moves. The debt and the catch-up of a late
// message are both capped at kMaxCatchUpTicks.

#include "MBulletBase.h"
#include "MNetEntity.h"
#include "TvExtrapolated.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <vector>

class LoadInterface;
class MBomb;
class MBombClass;
class MGameObject;
class MHitObject;

// What the bomb asks of the game; unset parts answer as a single-player game without a
// scene or models.
struct MBombLink
{
    // 0 single play, 1 server, 2 client.
    int (*networkMode)() = nullptr;
    // The saved record of a restored entity, positioned at its table; null when none.
    LoadInterface* (*savedRecord)(SEntity* entity) = nullptr;
    // Puts the model into the game's 3D scene at a world matrix.
    void (*showModel)(MGameObject* model, const Orn::cMatrix4x4& world) = nullptr;
    // Writes the bomb's "Class" entry (the type's "Bullets" row) into its script table.
    void (*setScriptClass)(MBomb* bomb) = nullptr;
    // The units a party's reconnaissance knows as enemies, in the recon list's order.
    void (*knownEnemies)(int party, std::vector<SEntity*>& out) = nullptr;
    // Whether a submarine is surfaced; unset, every one is.
    bool (*onSurface)(SEntity* submarine) = nullptr;
    // Builds the hit object of an armed mine from its model, taking the model over (null: none);
    // and ends one, with the model it took.
    MHitObject* (*buildHitObject)(MBomb& mine, MGameObject* model) = nullptr;
    void (*releaseHitObject)(MHitObject* hitObject) = nullptr;
    // Routes an ordnance entity's own command; unset, MNetEntity::DoCmd with the mode.
    void (*doCmd)(MNetEntity& entity, const MNetEntMsg& msg, int mode) = nullptr;
    // The power-up multiplier of an effect type for a projectile; unset, 1.
    float (*powerupMultiplier)(SEntity* projectile, int effectType) = nullptr;
};

class MBomb : public MNetEntity, public MBulletBase, public TvExtrapolated
{
public:
    class MCreateMsg;
    class KillBulletMsg;

    // Taken off the vertical speed of a plane that drops the bomb, m/s.
    static constexpr float StartVelocityAdd = 3.0f;
    // A carrier slower than this (5 km/h) gives its velocity unchanged.
    static constexpr float kPlaneDropMinSpeed = 1.3888889f;
    static constexpr float kGravity = 9.81f;
    // Ticks a creation or fire message may be late or early and still be caught up or waited
    // for; further ones are clamped.
    static constexpr int kMaxCatchUpTicks = 40;

    using Link = MBombLink;
    static inline Link s_Link;
    static void ResetLink() { s_Link = Link(); }
    static int NetworkMode();
    static void IssueCmd(MNetEntity& entity, const MNetEntMsg& msg, int mode);
    // Where the path from a to b meets the sea (the current ocean's search, a calm sea without).
    static Orn::cVector3 WaterCrossing(const Orn::cVector3& a, const Orn::cVector3& b);
    // A one-shot effect in the game's scene, dropped by the effect system when it has played.
    static void PlayOnce(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cMatrix4x4& world);
    // The power-up multiplier of an effect type for this projectile; 1 without power-ups.
    float PowerupMultiplier(int effectType);

    explicit MBomb(unsigned short id);
    ~MBomb() override;

    // Introduced here; InitTracers, Fly and IsFlying also answer for the projectile part,
    // ActualizePrePhase, MoveExtrapolate, MoveCalcMovement and NeedCalcStep for the tick.
    void InitTracers() override;
    virtual void SetStartingVelocity(SEntity& carrier, Orn::cMatrix4x4& m);
    void Fly(const Orn::cVector3& direction, const Orn::cVector3& deviation) override;
    void ActualizePrePhase() override;
    void MoveExtrapolate(float t) override;
    void MoveCalcMovement(float dt) override;
    virtual void OverWaterExtrapolate(float t);
    virtual void UnderWaterExtrapolate(float t);
    virtual void OverWaterCalcMovement(float dt);
    virtual void UnderWaterCalcMovement(float dt);
    virtual void GetRealHitKill(bool& hit, bool& kill);
    bool IsFlying() const override { return m_Flying; }
    bool NeedCalcStep() override { return true; }

    // The projectile part's water switches; the mode holds afterwards whatever the switch did.
    void SetOverWater(bool flag) override;
    void SetUnderWater(bool flag) override;

    Orn::cVector3 GetVelocity() const override { return velocity; }
    float GetVelocityMagnitude() const override;
    float GetHitDamage() override;
    float GetHitDamageMul() override { return hitDamageMul; }
    bool IsA(EntityTypes type) const override;
    TvExtrapolated* GetExtrapolated() override { return this; }
    void ActivateSpec(bool child) override;
    void DeactivateSpec(bool child) override;
    void OnRealKill() override;
    void Init() override;
    void Save(SaveInterface& s) override;
    MBulletBase* GetBulletBase() override { return this; }
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

    void SetVisible(bool visible);
    // A bay's fire message (177) applied to the released bomb on a client.
    void ReceiveFly(const MNetEntMsg& msg);
    // Reads the "_bomb" record of a restored bomb.
    void LoadBombRecord(LoadInterface& l);
    // The tick-start matrix of a fire message's pitch, heading, roll and position.
    static Orn::cMatrix4x4 MatrixFromAngles(float pitch, float heading, float roll, const Orn::cVector3& pos);
    // Runs the ticks a late message missed (at most kMaxCatchUpTicks), or owes the time of an
    // early one; ticks is the message's tick minus the current one.
    void CatchUp(int ticks, bool owe);

    const MBombClass* BombClass() const;
    MGameObject* GetModel() const { return m_Model; }
    float GetTimeDebt() const { return m_TimeDebt; }
    void SetTimeDebt(float debt) { m_TimeDebt = debt; }
    const Orn::cMatrix4x4& GetTickStart() const { return m_TickStart; }

    Orn::cMatrix4x4 m_TickStart;
    bool m_Flying = false;
    bool m_Visible = true;
    float m_ArmingDelay = -1.0f;
    int m_RackSlot = -1;

protected:
    // The model's visibility: 1 or 0.
    void SetModelVisibility(float v);
    // The owner and collision owner of a creation message; 0 for none, a local id in 13 bits.
    uint16_t CollOwnerWireId() const;
    // The kill of reason r, skipped on a client.
    void ServerKill(KillReason r);
    // The type's blast at a point (damage drawn from its range, falling off from the centre),
    // sparing the collision owner.
    void BlastAt(const Orn::cVector3& centre);
    // An entry into the water faster than maxSpeed or sinking faster than maxSink (both strict).
    bool IsHardEntry(float maxSpeed, float maxSink) const;
    // A hard entry: moved to the surface crossing with the effect played there when there is
    // one; a client runs on under water until the server's word, elsewhere it is killed.
    void BreakUpInWater(const Orn::tRefPtr<TvEfxDef>& effect, bool splash);

    MGameObject* m_Model = nullptr;
    float m_TimeDebt = 0.0f;
};
