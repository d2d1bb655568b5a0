#pragma once
// The base of every computer operator attached to one entity: the gunners of guns, a
// vehicle's weapon director, a plane's pilot and a ship's navigator. A bot is a per-tick
// process of its entity (update order 2) and a receiver of notices: it listens to the entity
// it targets and forgets it when it becomes dead meat.
//
// The target is an entity or a world point, never both. An entity target is held by id and
// re-resolved when the cached pointer is null; an id that no longer resolves reads as no
// entity, but the entity flag stays until the target is replaced or cleared. Nothing throws.

#include "MBotLevels.h"
#include "Receiver.h"
#include "TvExtrapolatedProcess.h"

#include "Math/cVector3.h"

#include <cstdint>

class LoadInterface;
class MAvoidZone;
class MBotClass;
class MGun;
class MShip;
class SaveInterface;
class SGameEntity;
class Sender;
class TvExtrapolated;

class MBot : public TvExtrapolatedProcess, public Receiver
{
public:
    // The largest float: the gun has been sent to rest.
    static constexpr float kRested = 3.4028235e38f;

    MBot();
    ~MBot() override;

    // Joins the owner's process list; the level comes from the owner when it is a vehicle.
    void Init(TvExtrapolated* owner) override;
    virtual const char* getStateName();
    virtual void SetBotLevel(MSkillLevel level);
    virtual bool CanFireToTarget(const SGameEntity* target);
    virtual float GetTargetAccuracy() const;
    virtual float GetBulletThrowSkillMul() const;
    virtual void SetAndCheckAvoidSide(MShip* ship, int side);
    virtual MAvoidZone* GetDeepestNotContainerAvoidZone();
    void EntityDeadMeat(Sender* sender) override;
    virtual void ClearTarget();
    // The same entity again changes nothing; null clears.
    virtual void SetTarget(SGameEntity* target);
    virtual void SetTarget(const Orn::cVector3& point);
    virtual void SetTargetIsFireTarget(bool fireTarget);
    virtual bool HasTarget() const;
    // The entity target, resolved and cached; null for a point or none.
    virtual SGameEntity* GetTarget();

    // Idle handling at the start of a gunner's tick: rests a computer-held gun that has had
    // no target for the class's rest time.
    void NoTargetMove(float dt, MGun* gun);

    // The "_bot" record of a gunner kind: written and read inside the caller's table.
    void Save(SaveInterface& s);
    void Init(LoadInterface& l);

    // Sends a turning gun to its rest angles (set by the gun's code; nothing without it).
    static void (*TurnGunToRest)(MGun* gun);
    // Whether a player slot 0-7 is a computer player (set by the game; none: all human).
    static bool (*IsPlayerAI)(int player);

    MBotClass* mBotClass = nullptr;
    MSkillLevel mSkillLevel = SKILL_NORMAL_SP;
    bool mTargetIsEntity = false;
    bool mTargetIsPoint = false;
    uint16_t mTargetId = 0;
    SGameEntity* mTarget = nullptr;
    Orn::cVector3 mTargetPos{0.0f, 0.0f, 0.0f};
    float mRange = 0.0f;
    SGameEntity* mEntity = nullptr;
    float mIdleTime = 999.0f;

protected:
    // True while role slot 0 is held by nobody or by a computer player.
    bool IsComputerControlled() const;
    // The cached target, looked up by id when the cache is empty.
    SGameEntity* ResolveTarget();
};
