#pragma once
// The computer gunners of guns: each is a bot on its gun's tick that aims with lead and a
// skill-dependent error and fires on its own. They do not choose targets: the carrier's weapon
// director hands them through the gun. While a human holds the gun a gunner only counts its
// idle time and leaves the gun alone.

#include "MBot.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"

#include <vector>

class LoadInterface;
class MGun;
class M_Turning_Gun;
class MVehicle;
class SaveInterface;
class SEntity;

// What the gunners need of their carrier that the vehicle does not answer yet.
struct GunnerLink
{
    // The carrier's gun-fire-disabled flags: bit 0 anti-aircraft and flak, bit 1 artillery,
    // bit 2 torpedo, bit 3 depth charge. Unset, none.
    int (*gunFireDisabled)(const MVehicle& vehicle) = nullptr;
};

// The gun a gunner bot's entity is, of the kind it aims; null for anything else.
M_Turning_Gun* TurningGunOf(SGameEntity* entity);
MGun* GunOf(SGameEntity* entity);
// The gun can turn onto the target and fire at it without endangering its own side.
bool TurningGunCanFireAt(M_Turning_Gun* gun, const SGameEntity* target);

// A gunner class's tuning at a skill level; the defaults when the class is of another kind.
template <class BotClass>
typename BotClass::Level SkillLevelOf(const MBotClass* cls, MSkillLevel level)
{
    const auto* c = dynamic_cast<const BotClass*>(cls);
    return c != nullptr ? c->mLevels[level] : typename BotClass::Level{};
}

// The anti-aircraft machine-gun gunner of a turning gun.
class MAAGunnerBot : public MBot
{
public:
    static GunnerLink s_Link;

    MAAGunnerBot();
    ~MAAGunnerBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetBulletThrowSkillMul() const override;
    void ClearTarget() override;
    void SetTarget(SGameEntity* target) override;
    using MBot::SetTarget;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // The error-goal period factor of a skill level: 1 - 0.1333 level, kept in [0.2, 1].
    static float PeriodFactor(MSkillLevel level);
    // Moves the aim error one tick towards its goal (drawing a new goal when the old one is
    // reached) and keeps it within about 25 m at the aim distance.
    void StepAimError(float dt, float dist, SGameEntity* target, float az, float el, const Orn::cVector3& origin,
                      const Orn::cMatrix4x4& frame);
    // The aim angles with the error; an elevation below the horizon is halved.
    Orn::cVector2 FinalAngles(float az, float el) const;
    // Fire when the aim is within 90 % of the range, the barrels point within 5 degrees of it
    // and the carrier's anti-aircraft fire is not disabled (flag bit 0).
    static bool FireAllowed(float dist, float range, const Orn::cVector2& barrels, const Orn::cVector2& aim,
                            int disabledFlags);

    float calcTick = 0.0f;
    M_Turning_Gun* gun = nullptr;
    float angleErrTick = 0.0f;
    Orn::cVector2 actAngleErr{0.0f, 0.0f};
    Orn::cVector2 dAngleErr{0.0f, 0.0f};

private:
    bool IsGunComputerControlled() const { return IsComputerControlled(); }
    void DrawErrorGoal(SGameEntity* target, float az, float el, const Orn::cVector3& origin,
                       const Orn::cMatrix4x4& frame);
};

// The gunner of a heavy anti-aircraft gun: it leads its target, adds an angular error drawn
// from its level and hands the gun a burst-distance error for its shells; every shell fired
// draws new errors, so that bursts scatter about the target. A draw is good (small errors)
// with the level's good ratio, bad (up to the "bad" bounds) otherwise.
class MAAFlakBot : public MBot
{
public:
    MAAFlakBot();
    ~MAAFlakBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetBulletThrowSkillMul() const override;
    void ClearTarget() override;
    void SetTarget(SGameEntity* target) override;
    using MBot::SetTarget;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // Draws new errors and installs the burst-distance error in the gun.
    void MakeError();
    // A player's flak bursts without distance error.
    static float GetPlayerDistError() { return 0.0f; }
    // Below the horizon: level for a plane, the part below -0.02 halved for anything else.
    static float ElevationFloor(float e, bool plane);

    float horzAngleError = 0.0f;
    float vertAngleError = 0.0f;
    float distError = 0.0f;
    float errorTime = 0.0f;
    M_Turning_Gun* gun = nullptr;
};

// The gunner of a turning gun on a plane: no lead, a fresh aim with a random offset every aim
// period, and continuous fire switched through a delayed state with hysteresis: on 0.1 s after
// the gun is inside 6 degrees and 40 m within range, off 0.3 s after it drifts beyond 9
// degrees or 20 m beyond range.
class MTailGunnerBot : public MBot
{
public:
    static constexpr float kOnAngle = 0.10471976f;
    static constexpr float kOffAngle = 0.15707964f;

    MTailGunnerBot();
    ~MTailGunnerBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    void SetBotLevel(MSkillLevel level) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetBulletThrowSkillMul() const override;
    void ClearTarget() override;
    void SetTarget(SGameEntity* target) override;
    using MBot::SetTarget;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // The fire state wanted from the present one, the distance and the summed aim error.
    static bool DesiredFire(bool firing, float dist, float range, float angleSum);
    // One tick of the delayed state towards the wanted one.
    void StepFireState(bool wanted, float dt);

    bool actFireState = false;
    bool nextFireState = false;
    float fireDelay = 0.0f;
    float horzAngleError = 0.0f;
    float vertAngleError = 0.0f;
    M_Turning_Gun* gun = nullptr;
    float aimTime = -1.0f;
    Orn::cVector2 aimAngles{0.0f, 0.0f};
    Orn::cVector3 aimPoint{0.0f, 0.0f, 0.0f};
    float angleError = 1.5f;
    float aimPeriodMin = 0.2f;
    float aimPeriodMax = 0.5f;
    float shootRange = 800.0f;
};

// The operator of a depth-charge gun: ten times a second it releases charges while a submerged
// submarine (at 2 m or deeper) is within the attack distance of the gun, now or where it will
// be when a charge has sunk to it, in short bursts between random pauses. It never turns the gun.
class MDepthChargeGunnerBot : public MBot
{
public:
    MDepthChargeGunnerBot();
    ~MDepthChargeGunnerBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetBulletThrowSkillMul() const override;
    void ClearTarget() override;
    using MBot::SetTarget;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // Whether a target at t moving at vel is deep enough and within the attack distance (at
    // least 100 m) of a gun at g, now or after the sink time; a sink speed of 0 or less means
    // no sink time.
    static bool InAttackReach(const Orn::cVector3& g, const Orn::cVector3& t, const Orn::cVector3& vel,
                              float diveSpeed, float attackDist);

    MGun* gun = nullptr;
    float thinkTimeLeft = 0.0f;
    float fireTimer = -1.0f;
};

// What the torpedo gunner needs of the units and the parties that they do not answer yet.
struct TorpedoGunnerLink
{
    // The unit's greatest torpedo range, metres; unset, the launcher's own range.
    float (*maxTorpedoRange)(SEntity& unit) = nullptr;
    // Whether a submarine is on the surface; unset, it is.
    bool (*isOnSurface)(SGameEntity* submarine) = nullptr;
    // The own units of a party as its reconnaissance lists them, in list order; unset, the
    // party's units in the mount's scene.
    void (*ownUnits)(int party, std::vector<SGameEntity*>& out) = nullptr;
};

// The operator of a torpedo launcher: five times a second it decides whether to launch one
// torpedo at its ship target and on which heading. It launches only within a fire distance
// set by the target's size and its skill, when the launcher turns (within the torpedo's own
// turn) towards the meeting point, when the track endangers no friendly ship and crosses no
// shallow water, and when the carrier's torpedo fire is not disabled. Successive torpedoes of
// one carrier are aimed along the target's length.
class MTorpedoGunnerBot : public MBot
{
public:
    static TorpedoGunnerLink s_Link;

    MTorpedoGunnerBot();
    ~MTorpedoGunnerBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    bool CanFireToTarget(const SGameEntity* target) override;
    float GetTargetAccuracy() const override;
    float GetBulletThrowSkillMul() const override;
    void ClearTarget() override;
    void SetTarget(SGameEntity* target) override;
    using MBot::SetTarget;
    void SetTargetIsFireTarget(bool fireTarget) override;
    virtual void Init(LoadInterface& l);
    virtual void Save(SaveInterface& s);

    // The distance at which the bot's accuracy against a target of that size is reached.
    float CalcFireDist(float size, bool fireTarget);
    void UpdateFireDist();

    // The target's 3D distance against min(100 + fire distance, 1.5 maximum range).
    static bool InLaunchReach(float dist, float fireDist, float maxRange);
    // The horizontal distance to the aim point against min(maximum range, fire distance).
    static bool InAimReach(float horzDist, float fireDist, float maxRange);
    // The meeting point moved along the target's forward axis by the carrier's deviation.
    static Orn::cVector3 SpreadAimPoint(const Orn::cVector3& meet, float deviation, const Orn::cVector3& forward);
    // Whether a friendly ship at pos (forward axis fwd, moving at vel) lies across the track
    // from..to (x and z) and will be near the crossing when a torpedo running at speed passes.
    static bool FriendlyNearTrack(const Orn::cVector2& from, const Orn::cVector2& to, float speed,
                                  const Orn::cVector3& pos, const Orn::cVector3& fwd, const Orn::cVector3& vel);

    MGun* gun = nullptr;
    float thinkTimeLeft = 0.0f;
    float targetAngle = 0.0f;
    float fireDist = 10000.0f;
    bool isFireTarget = false;

private:
    // The first vehicle up the parent chain from the own entity; null when there is none.
    MVehicle* CarryingVehicle() const;
    // Stops continuous fire of the launcher.
    void HoldFire();
    // One decision with the launcher under computer control.
    void Decide(SGameEntity* target);
};

// Connects the guns to their gunner bots: the gun asks these to make, direct and query its
// bots. Kinds not built yet make no bot.
void InstallGunnerBots();
